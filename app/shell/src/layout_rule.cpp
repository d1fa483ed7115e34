#include "shell/layout_rule.hpp"

#include <cstdint>
#include <cstdlib>

namespace angulos::shell {

int ScaleRounded(int value, int numerator, int denominator) noexcept {
    // In 64 bits the product cannot overflow for any int inputs, and the
    // rounding needs no floating point: |q| + 1 exactly when the remainder
    // is at least half the divisor.
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    std::int64_t quotient = magnitude / denominator;
    if (2 * (magnitude % denominator) >= denominator) ++quotient;
    return static_cast<int>(product < 0 ? -quotient : quotient);
}

int WindowFontHeight(int pixelsPerInch) noexcept {
    return ScaleRounded(kDesignFontHeight, pixelsPerInch, kDesignPixelsPerInch);
}

Rect ScaleRect(const Rect& design, int textHeight) noexcept {
    const int left = ScaleRounded(design.left, textHeight, kDesignTextHeight);
    const int top = ScaleRounded(design.top, textHeight, kDesignTextHeight);
    const int right = ScaleRounded(design.right(), textHeight, kDesignTextHeight);
    const int bottom = ScaleRounded(design.bottom(), textHeight, kDesignTextHeight);
    return {left, top, right - left, bottom - top};
}

Size ClientSize(int textHeight) noexcept {
    return {ScaleRounded(kDesignClientWidth, textHeight, kDesignTextHeight),
            ScaleRounded(kDesignClientHeight, textHeight, kDesignTextHeight)};
}

int GreyLabelFontHeight(int pixelsPerInch, int textHeight) noexcept {
    if (textHeight == kDesignTextHeight) return kDesignFontHeight;
    // A font size is a whole number of points: 72 points to the inch.
    constexpr int kPointsPerInch = 72;
    const int points = ScaleRounded(kDesignFontHeight, kPointsPerInch, pixelsPerInch);
    const int scaledPoints = ScaleRounded(points, textHeight, kDesignTextHeight);
    return ScaleRounded(scaledPoints, pixelsPerInch, kPointsPerInch);
}

int EditFieldHeight(int textHeight) noexcept {
    constexpr int kBorderAndMargin = 4;
    return textHeight + 2 * kBorderAndMargin;
}

Layout LayOut(int pixelsPerInch, const FontMeasurer& measurer) {
    Layout layout;
    // Step 1: the font follows the resolution.
    layout.windowFontHeight = WindowFontHeight(pixelsPerInch);
    // Step 2: the layout follows the height that the font really has.
    layout.textHeight = measurer.TextSize(layout.windowFontHeight, u"0").height;
    // Step 3: the grey labels' own font, the client area and every control.
    layout.greyFontHeight = GreyLabelFontHeight(pixelsPerInch, layout.textHeight);
    layout.client = ClientSize(layout.textHeight);
    for (const Control& control : Controls()) {
        Rect rect = ScaleRect(control.rect, layout.textHeight);
        const int fontHeight = control.grey ? layout.greyFontHeight : layout.windowFontHeight;
        // Step 4: labels and fields fit their fonts.
        switch (control.sizing) {
            case Sizing::Fixed:
            case Sizing::CentredText:
                break;
            case Sizing::FitText: {
                const Size text = measurer.TextSize(fontHeight, control.text);
                rect.width = text.width;
                rect.height = text.height;
                break;
            }
            case Sizing::FontHeight:
                rect.height = EditFieldHeight(measurer.TextSize(fontHeight, u"0").height);
                break;
        }
        layout.rects[control.id] = rect;
    }
    return layout;
}

}  // namespace angulos::shell
