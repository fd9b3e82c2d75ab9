// Build tool: decodes the character's picture and the program's icon, finds
// the picture's window shape and draws the corner labels in the installed
// font, and writes them as C++ data, so that the program starts without
// reading an image, scanning a pixel or loading the labels' font.
// Usage: make-built-in-images PICTURE.bmp ICON.png OUTPUT.cpp
#include "BitmapToRegion.h"
#include "Fonts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string FileName(const char* path)
{
    return QFileInfo(QString::fromLocal8Bit(path)).fileName().toStdString();
}

void WritePixels(std::ostream& out, const char* name, const QImage& image)
{
    out << "const std::uint32_t " << name << "Pixels[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            char word[24];
            std::snprintf(word, sizeof word, "%s0x%08x,", x % 8 ? " " : "\n    ", line[x]);
            out << word;
        }
    }
    out << "\n};\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make-built-in-images PICTURE.bmp ICON.png OUTPUT.cpp\n";
        return 2;
    }
    // Qt draws text only in an application; this one shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!kvarn::HasMsSansSerif(kvarn::kCornerLabelHeight)) {
        std::cerr << "make-built-in-images: the corner labels' font, MS Sans Serif (fonts-wine), is not installed\n";
        return 1;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage icon = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || icon.isNull()) {
        std::cerr << "make-built-in-images: cannot read " << (picture.isNull() ? argv[1] : argv[2]) << '\n';
        return 1;
    }
    std::ofstream out(argv[3]);
    out << "// Written by make-built-in-images from " << FileName(argv[1]) << " and " << FileName(argv[2]) << ".\n"
        << "#include \"BuiltInImageData.h\"\n\nnamespace kvarn::built_in {\nnamespace {\n\n";
    WritePixels(out, "kPicture", picture);
    WritePixels(out, "kIcon", icon);
    const QImage helpLabel = kvarn::DrawCornerLabel('?');
    const QImage closeLabel = kvarn::DrawCornerLabel('x');
    WritePixels(out, "kHelpLabel", helpLabel);
    WritePixels(out, "kCloseLabel", closeLabel);
    out << "const QRect kShapeRects[] = {";
    for (const QRect& r : kvarn::BitmapToRegion(picture))
        out << "\n    {" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "},";
    out << "\n};\n\n} // namespace\n\n"
        << "const Pixels kPicture{" << picture.width() << ", " << picture.height() << ", kPicturePixels};\n"
        << "const Pixels kIcon{" << icon.width() << ", " << icon.height() << ", kIconPixels};\n"
        << "const Pixels kHelpLabel{" << helpLabel.width() << ", " << helpLabel.height() << ", kHelpLabelPixels};\n"
        << "const Pixels kCloseLabel{" << closeLabel.width() << ", " << closeLabel.height() << ", kCloseLabelPixels};\n"
        << "const std::span<const QRect> kPictureShape = kShapeRects;\n\n} // namespace kvarn::built_in\n";
    out.close();
    if (!out) {
        std::cerr << "make-built-in-images: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
