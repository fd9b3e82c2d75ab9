#pragma once

#include <QImage>

#include <array>
#include <vector>

namespace kvarn {

// The character's face: calm or sulking, his mouth as the picture has it (0),
// half open (1) or open (2). Every face but the picture's own is drawn as
// small images over the picture's face, each at the place its file gives
// (scripts/draw_picture.py draws them); none reaches past the face, so the
// window's shape stays the picture's.
class Face {
public:
    static constexpr int kOpenMouth = 2;

    // Reads the images.
    Face();

    // Each returns whether the face changes.
    bool SetOffended(bool offended);
    // A level below 0 or above kOpenMouth counts as the nearest of them.
    bool SetMouth(int level);

    // What is drawn over the picture now, in order, each at its offset().
    std::vector<QImage> Overlays() const;

private:
    bool offended_ = false;
    int mouth_ = 0;
    QImage sulkingEyes_;
    // [offended][level]; the calm closed mouth is the picture's own (null).
    std::array<std::array<QImage, kOpenMouth + 1>, 2> mouths_;
};

} // namespace kvarn
