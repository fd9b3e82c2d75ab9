/*
 * Keeps two mood flags and a mouth level and derives from them the images to lay over the picture.
 * The images are loaded once, in the constructor; the setters tell whether the face changed, and
 * Overlays() then gives the list to draw.
 */
#include "Face.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace kvarn {
namespace {

QImage Overlay(const QString& name)
{
    return QImage(QStringLiteral(":/face/%1.png").arg(name));
}

} // namespace

Face::Face()
{
    // In the order of Look, which indexes it: look 1 at level 2 reads "mouth-sulking-2".
    const QString names[kLooks] = {QStringLiteral("calm"), QStringLiteral("sulking"), QStringLiteral("serious")};
    for (std::size_t look = 0; look < eyes_.size(); ++look) {
        if (look != Calm)
            eyes_[look] = Overlay(QStringLiteral("eyes-%1").arg(names[look]));
        for (std::size_t level = 0; level < mouths_[look].size(); ++level)
            if (look != Calm || level > 0)
                mouths_[look][level] = Overlay(QStringLiteral("mouth-%1-%2").arg(names[look]).arg(level));
    }
}

bool Face::SetOffended(bool offended)
{
    const Look before = Shown();
    offended_ = offended;
    return Shown() != before;
}

bool Face::SetSerious(bool serious)
{
    // Compares the look, not the flag: while he is offended, a change of serious_ shows nothing
    // new and gives false.
    const Look before = Shown();
    serious_ = serious;
    return Shown() != before;
}

bool Face::SetMouth(int level)
{
    // The level indexes mouths_, so 5 is stored as 2.
    level = std::clamp(level, 0, kOpenMouth);
    return std::exchange(mouth_, level) != level;
}

Face::Look Face::Shown() const
{
    return offended_ ? Sulking : serious_ ? Serious : Calm;
}

std::vector<QImage> Face::Overlays() const
{
    std::vector<QImage> shown;
    const Look look = Shown();
    if (!eyes_[look].isNull())
        shown.push_back(eyes_[look]);
    const QImage& mouth = mouths_[look][static_cast<std::size_t>(mouth_)];
    if (!mouth.isNull())
        shown.push_back(mouth);
    return shown;
}

} // namespace kvarn
