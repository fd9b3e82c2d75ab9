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
    sulkingEyes_ = Overlay(QStringLiteral("eyes-sulking"));
    for (std::size_t level = 0; level < mouths_[0].size(); ++level) {
        if (level > 0)
            mouths_[0][level] = Overlay(QStringLiteral("mouth-calm-%1").arg(level));
        mouths_[1][level] = Overlay(QStringLiteral("mouth-sulking-%1").arg(level));
    }
}

bool Face::SetOffended(bool offended)
{
    return std::exchange(offended_, offended) != offended;
}

bool Face::SetMouth(int level)
{
    level = std::clamp(level, 0, kOpenMouth);
    return std::exchange(mouth_, level) != level;
}

std::vector<QImage> Face::Overlays() const
{
    std::vector<QImage> shown;
    if (offended_)
        shown.push_back(sulkingEyes_);
    const QImage& mouth = mouths_[offended_][static_cast<std::size_t>(mouth_)];
    if (!mouth.isNull())
        shown.push_back(mouth);
    return shown;
}

} // namespace kvarn
