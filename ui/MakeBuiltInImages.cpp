// Build tool: draws the corner labels in the installed font and writes them
// as C++ data, so that the program starts without loading the labels' font.
// Usage: make-built-in-images OUTPUT.cpp
#include "Fonts.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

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
    if (argc != 2) {
        std::cerr << "usage: make-built-in-images OUTPUT.cpp\n";
        return 2;
    }
    // Qt draws text only in an application; this one shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!kvarn::HasMsSansSerif(kvarn::kCornerLabelHeight)) {
        std::cerr << "make-built-in-images: the corner labels' font, MS Sans Serif (fonts-wine), is not installed\n";
        return 1;
    }
    std::ofstream out(argv[1]);
    out << "// Written by make-built-in-images.\n"
        << "#include \"BuiltInImageData.h\"\n\nnamespace kvarn::built_in {\nnamespace {\n\n";
    const QImage helpLabel = kvarn::DrawCornerLabel('?');
    const QImage closeLabel = kvarn::DrawCornerLabel('x');
    WritePixels(out, "kHelpLabel", helpLabel);
    WritePixels(out, "kCloseLabel", closeLabel);
    out << "\n} // namespace\n\n"
        << "const Pixels kHelpLabel{" << helpLabel.width() << ", " << helpLabel.height() << ", kHelpLabelPixels};\n"
        << "const Pixels kCloseLabel{" << closeLabel.width() << ", " << closeLabel.height() << ", kCloseLabelPixels};\n"
        << "\n} // namespace kvarn::built_in\n";
    out.close();
    if (!out) {
        std::cerr << "make-built-in-images: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
