// The menu pictures: buttons with their labels, page titles and row labels written in DejaVu Sans,
// the slider's bar and pin, and the checkbox with its mark. Labels are painted into the pictures
// so the menus need no font at run time.
#include "Pictures.hpp"
#include "scenegen/MenuTexts.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace SpriteGen
{
namespace
{
// Shared by the painters below: kInk writes the text and fills an unselected pin, while kEdgeLit
// marks the selected state and draws the check mark. The alpha of 235 in kPanel lets a little of
// what lies behind a button show through.
const Rgba kInk{245, 236, 214, 255};
const Rgba kPanel{38, 34, 46, 235};
const Rgba kEdge{196, 164, 98, 255};
const Rgba kEdgeLit{255, 222, 140, 255};

// Coverage of a rounded rectangle inset by `inset` pixels, radius r, at pixel centre (x, y).
float RoundedCoverage(const Image& image, int x, int y, float inset, float r)
{
    // dx and dy tell how far the pixel centre lies beyond the straight part of each side, so both
    // are 0 in the middle and the arc counts just at the corners. On the 420 x 80 button with
    // inset 2 and r 18, hx is 208: at mid-height column 1 gives 18 - 18.5 + 0.5 = 0 and column 2
    // gives 18 - 17.5 + 0.5 = 1. Keep r no larger than hx and hy, or the straight parts turn
    // negative.
    const float px = x + 0.5f;
    const float py = y + 0.5f;
    const float hx = image.width * 0.5f - inset;
    const float hy = image.height * 0.5f - inset;
    const float dx = std::max(std::fabs(px - image.width * 0.5f) - (hx - r), 0.0f);
    const float dy = std::max(std::fabs(py - image.height * 0.5f) - (hy - r), 0.0f);
    return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

void FillRounded(Image& image, Rgba colour, float inset, float radius)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            Blend(image.At(x, y), colour, RoundedCoverage(image, x, y, inset, radius));
}

// A frame: the rounded outline between inset and inset + thickness.
void FrameRounded(Image& image, Rgba colour, float inset, float thickness, float radius)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // The rim is what the outer shape covers and the inner one does not, which leaves a
            // soft pixel on both of its edges. The inner radius shrinks by the thickness so that
            // both corners share a centre and the rim stays equally wide round the bend: 18 and 4
            // give 14. The floor of 1 keeps a thick frame from a zero or negative radius.
            const float outer = RoundedCoverage(image, x, y, inset, radius);
            const float inner =
                RoundedCoverage(image, x, y, inset + thickness, std::max(radius - thickness, 1.0f));
            Blend(image.At(x, y), colour, outer - inner);
        }
}

// Keeps the font file's bytes together with the stb_truetype state that reads them. Drawing
// changes neither, so one object can write any number of pictures.
class Font
{
public:
    Font()
    {
        std::ifstream in(KIV_MENU_FONT, std::ios::binary);
        mData.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened leaves mData empty, and testing that first keeps the parser
        // from being handed no data. Both failures throw, so a Font that exists has been parsed.
        if (mData.empty() || !stbtt_InitFont(&mInfo, mData.data(), 0))
            throw std::runtime_error(std::string("cannot read the menu font ") + KIV_MENU_FONT);
    }

    // Writes the text centred in the image, at a pixel height.
    void Draw(Image& image, const std::string& text, float height, Rgba colour) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&mInfo, height);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&mInfo, &ascent, &descent, &gap);
        const float width = Width(text, scale);
        float penX = (image.width - width) * 0.5f;
        // descent is negative in font units, so this centres the span from ascent to descent
        // rather than the baseline itself. With 30 and -10 pixels after scaling on a picture 80
        // high, the baseline is (80 + 20) / 2 = 50 and the span runs from row 20 to row 60.
        const float baseline = (image.height + (ascent + descent) * scale) * 0.5f;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // One byte is one code point, so a text must keep to characters that fit in a byte.
            // The cast keeps bytes above 127 from turning into negative codes.
            const int code = static_cast<unsigned char>(text[i]);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&mInfo, code, &advance, &bearing);
            DrawGlyph(image, code, scale, penX, baseline, colour);
            penX += advance * scale;
            if (i + 1 < text.size())
                penX += stbtt_GetCodepointKernAdvance(&mInfo, code, static_cast<unsigned char>(text[i + 1])) *
                        scale;
        }
    }

private:
    float Width(const std::string& text, float scale) const
    {
        float width = 0.0f;
        for (unsigned char c : text)
        {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&mInfo, c, &advance, &bearing);
            width += advance * scale;
        }
        return width;
    }

    void DrawGlyph(Image& image, int code, float scale, float penX, float baseline, Rgba colour) const
    {
        int w = 0, h = 0, ox = 0, oy = 0;
        // The fraction of the pen position goes into the rasteriser and the whole part into
        // `left`, so letter spacing is not rounded to full pixels: 10.3 gives a shift of 0.3 from
        // column 10. The baseline is rounded instead, which keeps all glyphs of a line on the same
        // row.
        const float shift = penX - std::floor(penX);
        unsigned char* bitmap =
            stbtt_GetCodepointBitmapSubpixel(&mInfo, scale, scale, shift, 0.0f, code, &w, &h, &ox, &oy);
        const int left = static_cast<int>(std::floor(penX)) + ox;
        const int top = static_cast<int>(std::lround(baseline)) + oy;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int ix = left + x;
                const int iy = top + y;
                // A text wider than its picture starts at a negative penX and is cut at both sides
                // here, instead of writing outside the pixels.
                if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
                Blend(image.At(ix, iy), colour, bitmap[y * w + x] / 255.0f);
            }
        // stb_truetype allocates a bitmap for each glyph, so it must be released on every call. A
        // space has no pixels: w and h are 0 and the loops above do nothing.
        stbtt_FreeBitmap(bitmap, nullptr);
    }

    // mInfo points into these bytes, so they must stay in place and unchanged for as long as the
    // font is used.
    std::vector<unsigned char> mData;
    stbtt_fontinfo mInfo{};
};

Image Button(const Font& font, const std::string& text)
{
    Image image(420, 80, Rgba{0, 0, 0, 0});
    // The order matters: the frame covers the rim of the panel, having the same inset and radius,
    // and the text goes over both.
    FillRounded(image, kPanel, 2.0f, 18.0f);
    FrameRounded(image, kEdge, 2.0f, 4.0f, 18.0f);
    font.Draw(image, text, 40.0f, kInk);
    return image;
}

Image Label(const Font& font, const std::string& text, int width, int height, float size)
{
    Image image(width, height, Rgba{0, 0, 0, 0});
    font.Draw(image, text, size, kInk);
    return image;
}

Image SliderBar()
{
    Image image(512, 32, Rgba{0, 0, 0, 0});
    FillRounded(image, Rgba{20, 18, 26, 255}, 6.0f, 10.0f);
    FrameRounded(image, kEdge, 6.0f, 3.0f, 10.0f);
    return image;
}

Image SliderPin(bool selected)
{
    Image image(32, 64, Rgba{0, 0, 0, 0});
    FillRounded(image, selected ? kEdgeLit : kInk, 2.0f, 10.0f);
    FrameRounded(image, selected ? Rgba{255, 255, 255, 255} : kEdge, 2.0f, 3.0f, 10.0f);
    return image;
}

Image Checkbox(bool selected)
{
    Image image(64, 64, Rgba{0, 0, 0, 0});
    FillRounded(image, Rgba{20, 18, 26, 255}, 4.0f, 10.0f);
    // The inset stays at 4, so the thicker frame of the selected box grows inwards and the outline
    // keeps its size.
    FrameRounded(image, selected ? kEdgeLit : kEdge, 4.0f, selected ? 6.0f : 4.0f, 10.0f);
    return image;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

Image Checkmark()
{
    Image image(64, 64, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearer of the two strokes counts, which joins them without a gap at (27, 47) and
            // rounds their ends.
            const float d =
                std::min(SegmentDistance(px, py, 14, 34, 27, 47), SegmentDistance(px, py, 27, 47, 51, 17));
            // Blend clamps the coverage, so the stroke is solid up to 4 pixels from its middle
            // line and fades out at 5.
            Blend(image.At(x, y), kEdgeLit, 5.0f - d);
        }
    return image;
}

// A dark veil over the game while it is paused, and the title screen's painted backdrop.
Image Veil()
{
    // One flat colour, so the picture can be stretched to any size without a visible change.
    return Image(16, 16, Rgba{0, 0, 0, 150});
}

Image Panel()
{
    Image image(256, 256, Rgba{0, 0, 0, 0});
    FillRounded(image, Rgba{24, 21, 30, 225}, 4.0f, 28.0f);
    FrameRounded(image, kEdge, 4.0f, 4.0f, 28.0f);
    return image;
}

Image Backdrop()
{
    Image image(320, 180);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const float t = static_cast<float>(y) / image.height;
            // A bell-shaped glow, 1 at (160, 120) and twice as wide as it is high. There t is
            // about 0.67, so red comes to 22 + 26.7 + 90, stored as 138.
            const float glow =
                std::exp(-std::pow((x - 160.0f) / 120.0f, 2.0f) - std::pow((y - 120.0f) / 60.0f, 2.0f));
            image.At(x, y) = Rgba{Byte(22 + 40 * t + 90 * glow), Byte(18 + 24 * t + 60 * glow),
                                  Byte(40 + 20 * t + 20 * glow), 255};
        }
    return image;
}
} // namespace

std::vector<Picture> MenuPictures()
{
    using SceneGen::MenuButtonTexts;
    using SceneGen::MenuLabelTexts;
    using SceneGen::MenuText;
    using SceneGen::MenuTitleTexts;
    // Loaded once for all the texts. If the font cannot be read, the exception leaves from here
    // before a picture is painted.
    const Font font;
    const std::string button = "MISC_MENU/Button/";
    const std::string label = "MISC_MENU/Label/";
    std::vector<Picture> pictures = {
        {button + "slider_pin.png", SliderPin(false)},
        {button + "slider_pin_selected.png", SliderPin(true)},
        {button + "checkbox.png", Checkbox(false)},
        {button + "checkbox_selected.png", Checkbox(true)},
        {button + "checkmark.png", Checkmark()},
        {button + "audio_slider.png", SliderBar()},
        {"MISC_MENU/veil.png", Veil()},
        {"MISC_MENU/panel.png", Panel()},
        {"MISC_MENU/backdrop.png", Backdrop()},
    };
    for (const MenuText& text : MenuButtonTexts())
        pictures.push_back({button + text.id + ".png", Button(font, text.text)});
    for (const MenuText& text : MenuLabelTexts())
        pictures.push_back({label + text.id + ".png", Label(font, text.text, 360, 64, 36.0f)});
    // Titles go to the same folder as the row labels, so an id must not occur in both lists, or
    // two pictures would claim one path.
    for (const MenuText& text : MenuTitleTexts())
        pictures.push_back({label + text.id + ".png", Label(font, text.text, 900, 110, 72.0f)});
    return pictures;
}

} // namespace SpriteGen
