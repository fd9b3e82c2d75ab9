#pragma once

#include <QImage>

#include <array>
#include <vector>

namespace kvarn {

// The character's face: calm, sulking or serious, his mouth as the picture
// has it (0), half open (1) or open (2). Every face but the picture's own is
// drawn as small images over the picture's face, each at the place its file
// gives (scripts/draw_picture.py draws them); none reaches past the face, so
// the window's shape stays the picture's.
class Face {
public:
    static constexpr int kOpenMouth = 2;

    // Reads the images.
    Face();

    // Each returns whether the face changes. Sulking wins over serious; the
    // engine never has him both.
    bool SetOffended(bool offended);
    bool SetSerious(bool serious);
    // A level below 0 or above kOpenMouth counts as the nearest of them.
    bool SetMouth(int level);

    // What is drawn over the picture now, in order, each at its offset().
    std::vector<QImage> Overlays() const;

private:
    enum Look { Calm, Sulking, Serious, kLooks };
    Look Shown() const;

    bool offended_ = false;
    bool serious_ = false;
    int mouth_ = 0;
    // [look]; the calm eyes are the picture's own (null).
    std::array<QImage, kLooks> eyes_;
    // [look][level]; the calm closed mouth is the picture's own (null).
    std::array<std::array<QImage, kOpenMouth + 1>, kLooks> mouths_;
};

} // namespace kvarn
