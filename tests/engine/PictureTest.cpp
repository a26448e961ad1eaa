/*
 * Tests Picture, Sprite and ImageCodec: pixel storage and size limits, change counts, sprite
 * rectangles, and PNG and JPEG in both directions. To check the decoder against independent files,
 * helpers write them directly with libpng and libjpeg, and other helpers work out the pixels a
 * correct decoder must return. Both sides use the same sample, palette and quadrant functions, so
 * a change to one of those alters the file and the expectation together. The malformed-input tests
 * begin with valid files and then cut them or patch bytes, mostly at offsets found by walking the
 * PNG chunks.
 */
#include "engine/Picture.h"

#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Sprite.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Picture and Sprite ----------------------------------------------------------------

TEST(Picture, PixelsStartTransparentAndOutsideAccessIsHarmless) {
    Picture picture(3, 2, "Level_BG");
    EXPECT_EQ(picture.Name(), "level_bg");
    EXPECT_EQ(picture.Pixels().size(), 6u);
    EXPECT_EQ(picture.GetPixel(2, 1), (Color32{0, 0, 0, 0}));

    EXPECT_TRUE(picture.SetPixel(2, 1, {1, 2, 3, 4}));
    // Pixel (2, 1) at width 3 has index 1 * 3 + 2 = 5, the last of the six.
    EXPECT_EQ(picture.Pixels()[5], (Color32{1, 2, 3, 4}));  // row-major, row 0 first
    // Each pair lies one step beyond one edge. (3, 0) would compute index 3, which is really pixel
    // (0, 1), so a bounds check on the index alone would let it through.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        EXPECT_FALSE(picture.SetPixel(x, y, {9, 9, 9, 9})) << x << "," << y;
        EXPECT_EQ(picture.GetPixel(x, y), (Color32{})) << x << "," << y;
    }
    EXPECT_EQ(picture.GetPixel(2, 1), (Color32{1, 2, 3, 4}));

    // Five colours for six pixels must be refused as a whole, with nothing copied.
    const std::vector<Color32> wrongCount(5);
    EXPECT_FALSE(picture.SetPixels(wrongCount));
    EXPECT_EQ(picture.GetPixel(2, 1), (Color32{1, 2, 3, 4}));
}

TEST(Picture, ToArgb32PacksAlphaHighAndBlueLow) {
    Picture picture(2, 1);
    picture.SetPixel(0, 0, {0x11, 0x22, 0x33, 0x44});
    picture.SetPixel(1, 0, {0xFF, 0x00, 0x80, 0x01});
    // Each value is a << 24 | r << 16 | g << 8 | b, so {0x11, 0x22, 0x33, 0x44} becomes
    // 0x44112233. The four bytes differ, so any swapped pair of channels shows.
    EXPECT_EQ(picture.ToArgb32(), (std::vector<std::uint32_t>{0x44112233u, 0x01FF0080u}));
}

TEST(Picture, SizesOutsideTheLimitsAreRefusedAndLeaveThePictureIntact) {
    struct Case {
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {-1, 4},
        {4, -1},
        {Picture::kMaxSide + 1, 1},
        {1, Picture::kMaxSide + 1},
        {Picture::kMaxSide, Picture::kMaxSide}};  // each side fine, area too large
    for (const Case& c : cases) {
        EXPECT_THROW(Picture(c.width, c.height), std::invalid_argument)
            << c.width << "x" << c.height;
        // Reinitialize must check the new size before it changes any member, or a throw would
        // leave the size and the pixels out of step.
        Picture picture(2, 2);
        EXPECT_THROW(picture.Reinitialize(c.width, c.height), std::invalid_argument);
        EXPECT_EQ(picture.Width(), 2);
        EXPECT_EQ(picture.Pixels().size(), 4u);
    }
    // The limit on a side is inclusive.
    EXPECT_NO_THROW(Picture(Picture::kMaxSide, 1));
}

TEST(Picture, FlagsAreRecordedAndCopiesAreIndependent) {
    Picture picture(1, 1);
    EXPECT_EQ(picture.GetFilterMode(), FilterMode::Bilinear);
    EXPECT_EQ(picture.Compression(), PictureCompression::None);
    picture.SetFilterMode(FilterMode::Point);
    picture.Compress(false);
    picture.SetPixel(0, 0, {5, 6, 7, 8});

    Picture copy = picture;
    copy.SetPixel(0, 0, {0, 0, 0, 0});
    EXPECT_EQ(copy.GetFilterMode(), FilterMode::Point);
    // Compress(false) must be recorded as Fast, not as None: the argument does not mean "leave
    // uncompressed".
    EXPECT_EQ(copy.Compression(), PictureCompression::Fast);
    EXPECT_EQ(picture.GetPixel(0, 0), (Color32{5, 6, 7, 8}));
}

// Whatever changes the pixels gives a new change count; reading, naming and flags do not, and a
// copy carries its source's count (the same pixels), so a cache keyed on it stays right.
TEST(Picture, EveryPixelWriterChangesTheChangeCountAndCopiesCarryIt) {
    // The action is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* what;
        void (*act)(Picture&);
        bool writes;
    };
    // MutablePixels counts as a write even when nothing is stored, because the picture cannot see
    // what the caller later does through the result. Reinitialize counts even at the same 2 by 2
    // size. Refused writes leave the pixels alone and so must leave the count alone.
    const Case cases[] = {
        {"SetPixel inside",
         [](Picture& p) {
             p.SetPixel(1, 1, {1, 2, 3, 4});
         },
         true},
        {"SetPixels",
         [](Picture& p) {
             p.SetPixels(std::vector<Color32>(4, {9, 9, 9, 9}));
         },
         true},
        {"MutablePixels", [](Picture& p) { (void)p.MutablePixels(); }, true},
        {"Reinitialize", [](Picture& p) { p.Reinitialize(2, 2); }, true},
        {"SetPixel outside",
         [](Picture& p) {
             p.SetPixel(5, 5, {1, 2, 3, 4});
         },
         false},
        {"SetPixels of a wrong count", [](Picture& p) { p.SetPixels(std::vector<Color32>(3)); },
         false},
        {"reads, name and flags",
         [](Picture& p) {
             (void)p.GetPixel(0, 0);
             (void)p.Pixels();
             p.SetName("Other");
             p.SetFilterMode(FilterMode::Point);
             p.Compress(true);
         },
         false},
    };
    for (const Case& c : cases) {
        Picture picture(2, 2);
        const std::uint64_t before = picture.ChangeCount();
        c.act(picture);
        // Only a difference is checked, so nothing here relies on the count rising by a fixed
        // step.
        EXPECT_EQ(picture.ChangeCount() != before, c.writes) << c.what;
    }

    Picture a(2, 2);
    Picture b(2, 2);
    EXPECT_NE(a.ChangeCount(), b.ChangeCount()) << "two pictures never share a count by chance";
    b.SetPixel(0, 0, {1, 1, 1, 1});
    const std::uint64_t edited = b.ChangeCount();
    // Assignment must take over b's count along with its pixels. The next write to a then has to
    // give a value of its own and leave b's count untouched.
    a = b;
    EXPECT_EQ(a.ChangeCount(), edited);
    a.SetPixel(0, 0, {2, 2, 2, 2});
    EXPECT_NE(a.ChangeCount(), edited);
    EXPECT_EQ(b.ChangeCount(), edited);
}

TEST(Sprite, DefaultCoversTheWholePictureWithACentrePivot) {
    auto picture = std::make_shared<const Picture>(40, 30, "bg_1");
    Sprite sprite(picture);
    EXPECT_EQ(sprite.GetPicture(), picture);
    EXPECT_EQ(sprite.Rect(), (PixelRect{0, 0, 40, 30}));
    EXPECT_EQ(sprite.Pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite.Size(), (Vector2{40.0f, 30.0f}));
    EXPECT_EQ(sprite.Name(), "bg_1");
}

TEST(Sprite, RectMustBeNonEmptyAndInsideThePicture) {
    auto picture = std::make_shared<const Picture>(10, 8);
    EXPECT_NO_THROW(Sprite(picture, {0, 0, 10, 8}, {0, 0}));
    EXPECT_NO_THROW(Sprite(picture, {9, 7, 1, 1}, {2, -1}));  // the pivot may lie outside
    // The entries break one rule each: negative corners, empty sides, then rectangles that reach
    // too far, such as x 9 plus width 2 in a picture 10 wide. The last one has x at the largest
    // 32-bit int, so a check that adds x and width as ints would overflow instead of refusing it.
    const std::vector<PixelRect> bad = {{-1, 0, 2, 2}, {0, -1, 2, 2},        {0, 0, 0, 2},
                                        {0, 0, 2, 0},  {9, 0, 2, 1},         {0, 7, 1, 2},
                                        {0, 0, 11, 8}, {2147483647, 0, 1, 1}};
    for (const PixelRect& r : bad) {
        EXPECT_THROW(Sprite(picture, r, {0.5f, 0.5f}), std::invalid_argument)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_THROW(Sprite(nullptr), std::invalid_argument);
}

// ---- PNG ---------------------------------------------------------------------------------

Color32 Pattern(int x, int y) {
    // Each channel depends on the position in a different way, green on x alone and blue on y
    // alone, so swapped channels or axes show up. The casts wrap modulo 256: at (7, 0) red is 7 *
    // 37 = 259, stored as 3.
    return {static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(255 - x * 5),
            static_cast<std::uint8_t>(y * 23), static_cast<std::uint8_t>((x + y) * 19)};
}

Picture PatternPicture(int width, int height) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, Pattern(x, y));
    }
    return picture;
}

// Uses EXPECT_TRUE because the fatal ASSERT_ macros return without a value and do not compile in a
// function that returns Bytes.
Bytes PngOf(const Picture& picture) {
    EncodeResult encoded = ImageCodec::EncodePng(picture);
    EXPECT_TRUE(encoded) << encoded.message;
    return encoded.value;
}

TEST(PngCodec, RoundTripKeepsEveryPixelIncludingColourUnderZeroAlpha) {
    Picture original = PatternPicture(17, 9);
    original.SetPixel(0, 0, {200, 100, 50, 0});  // straight alpha: colour survives alpha 0
    original.SetPixel(16, 8, {1, 2, 3, 255});

    const Bytes png = PngOf(original);
    EXPECT_EQ(ImageCodec::DetectFormat(png), ImageFormat::Png);
    DecodeResult decoded = ImageCodec::Decode(png, "Panel");
    ASSERT_TRUE(decoded) << decoded.message;
    EXPECT_EQ(decoded.value->Name(), "panel");
    ASSERT_EQ(decoded.value->Width(), 17);
    ASSERT_EQ(decoded.value->Height(), 9);
    // PNG is lossless, so the pixels are compared exactly, with no tolerance.
    EXPECT_TRUE(std::ranges::equal(decoded.value->Pixels(), original.Pixels()));
}

TEST(PngCodec, EmptyPictureCannotBeEncoded) {
    EXPECT_FALSE(ImageCodec::EncodePng(Picture()));
    // A zero side is accepted by the constructor, unlike a negative one, so it is the encoder that
    // has to refuse a picture without pixels.
    EXPECT_FALSE(ImageCodec::EncodeJpeg(Picture(0, 5)));
}

// One way of storing a picture in PNG; the test writes it with libpng itself, so the decoder
// is checked against files it did not produce.
struct PngLayout {
    const char* label;
    // One of libpng's PNG_COLOR_TYPE_ constants. PNG allows only certain depths with each type:
    // palettes stop at 8 bits, and RGB and the alpha types take just 8 or 16.
    int colourType;
    int bitDepth;
    bool interlaced;
    // Adds a tRNS chunk, which holds one alpha per entry for a palette, or a single fully
    // transparent colour for grey and RGB. PNG does not allow it for types that have an alpha
    // channel.
    bool transparencyChunk;
};

constexpr int kLayoutWidth = 13;  // odd sizes exercise partial bytes and short Adam7 passes
constexpr int kLayoutHeight = 7;

// The largest value a sample can hold: 1 for 1 bit, 15 for 4 bits, 255 for 8 bits.
int SampleMax(int bitDepth) {
    return (1 << bitDepth) - 1;
}

// A sample value for channel `c` of pixel (x, y), within the bit depth (palette: an index).
// 16-bit samples get a varied low byte, so truncating to 8 bits differs from rounding.
int Sample(const PngLayout& layout, int x, int y, int c) {
    // For 16 bits the span covers only the high byte; the low byte is added below. At 8 bits pixel
    // (1, 2), channel 0, gives 31 + 34 + 0 + 2 = 67, and at 2 bits the same sum modulo 4 gives 3.
    const int span = layout.bitDepth == 16 ? 256 : SampleMax(layout.bitDepth) + 1;
    const int sample = (x * 31 + y * 17 + c * 53 + x * y) % span;
    if (layout.bitDepth == 16)
        return sample * 256 + (x * 89 + y * 41 + c * 7 + 128) % 256;
    return sample;
}

// Fills the PLTE chunk and also gives the expected colour, so both follow one formula. Large
// indices wrap modulo 256: index 100 has red 700, stored as 188. The alpha of 255 is not written
// to the palette, which has no alpha of its own.
Color32 PaletteColour(int index) {
    return {static_cast<std::uint8_t>(index * 7), static_cast<std::uint8_t>(255 - index * 3),
            static_cast<std::uint8_t>(index * 13), 255};
}

// Indices 0 to 4 get alpha 0, 40, 80, 120 and 160 and the rest are opaque, so even a 2-bit palette
// holds one fully clear entry and three partly clear ones.
std::uint8_t PaletteAlpha(int index) {
    return index < 5 ? static_cast<std::uint8_t>(index * 40) : 255;
}

int ChannelCount(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        // RGBA is the one type in the layout table that ends up here.
        default:
            return 4;
    }
}

// The 8-bit value a sample stands for.
std::uint8_t Level(const PngLayout& layout, int sample) {
    // Rounds to the nearest level by adding half the divisor. At pixel (1, 0), channel 0, the
    // sample is 31 * 256 + 217 = 8153, which gives 32, while keeping only the high byte would give
    // 31. The largest product, 65535 * 255, still fits in an int.
    if (layout.bitDepth == 16)
        return static_cast<std::uint8_t>((sample * 255 + 32767) / 65535);
    if (layout.bitDepth == 8)
        return static_cast<std::uint8_t>(sample);
    // Stretches the range so that the largest sample becomes 255. The division is exact, because
    // 255 is a multiple of 1, 3 and 15; a 2-bit sample of 2 gives 2 * 255 / 3 = 170.
    return static_cast<std::uint8_t>(sample * 255 / SampleMax(layout.bitDepth));
}

// What the decoder must produce for pixel (x, y).
Color32 Expected(const PngLayout& layout, int x, int y) {
    auto s = [&](int c) { return Sample(layout, x, y, c); };
    auto level = [&](int c) { return Level(layout, s(c)); };
    switch (layout.colourType) {
        case PNG_COLOR_TYPE_GRAY: {
            // The key is the sample of pixel (0, 0), the same one WritePng puts in the chunk. It
            // is compared as a raw sample, and each other pixel that happens to share the value
            // turns clear as well.
            const bool clear = layout.transparencyChunk && s(0) == Sample(layout, 0, 0, 0);
            return {level(0), level(0), level(0), static_cast<std::uint8_t>(clear ? 0 : 255)};
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return {level(0), level(0), level(0), level(1)};
        case PNG_COLOR_TYPE_RGB: {
            // A pixel is clear only when all three samples match the key; one or two equal
            // channels leave it opaque.
            const bool clear = layout.transparencyChunk && s(0) == Sample(layout, 0, 0, 0) &&
                               s(1) == Sample(layout, 0, 0, 1) && s(2) == Sample(layout, 0, 0, 2);
            return {level(0), level(1), level(2), static_cast<std::uint8_t>(clear ? 0 : 255)};
        }
        case PNG_COLOR_TYPE_PALETTE: {
            Color32 colour = PaletteColour(s(0));
            // Without the chunk a palette entry is opaque, whatever PaletteAlpha would say for its
            // index.
            colour.a = layout.transparencyChunk ? PaletteAlpha(s(0)) : 255;
            return colour;
        }
        default:
            return {level(0), level(1), level(2), level(3)};
    }
}

// Write callback for libpng, which hands over the file in many pieces, so each one is appended.
// The target vector is the pointer given to png_set_write_fn, read back with png_get_io_ptr.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng aborts on a misuse here, which fails the test loudly; the inputs are all valid.
Bytes WritePng(const PngLayout& layout, int width = kLayoutWidth, int height = kLayoutHeight) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        // The palette gets an entry for each index the depth can express, 2, 4, 16 or 256 of them,
        // so no value from Sample can point past its end.
        for (int i = 0; i <= SampleMax(layout.bitDepth); ++i) {
            const Color32 c = PaletteColour(i);
            palette.push_back({c.r, c.g, c.b});
            paletteAlpha.push_back(PaletteAlpha(i));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (layout.transparencyChunk) {
        // Starts zeroed because each colour type sets only its own fields.
        png_color_16 key{};
        if (layout.colourType == PNG_COLOR_TYPE_GRAY) {
            key.gray = static_cast<png_uint_16>(Sample(layout, 0, 0, 0));
        } else if (layout.colourType == PNG_COLOR_TYPE_RGB) {
            key.red = static_cast<png_uint_16>(Sample(layout, 0, 0, 0));
            key.green = static_cast<png_uint_16>(Sample(layout, 0, 0, 1));
            key.blue = static_cast<png_uint_16>(Sample(layout, 0, 0, 2));
        }
        const bool indexed = layout.colourType == PNG_COLOR_TYPE_PALETTE;
        // A palette passes its alpha array with a length, the other types a single key colour.
        // This has to come before png_write_info, which writes the chunks that precede the image
        // data.
        png_set_tRNS(png, info, indexed ? paletteAlpha.data() : nullptr,
                     indexed ? static_cast<int>(paletteAlpha.size()) : 0, indexed ? nullptr : &key);
    }
    png_write_info(png, info);

    // Rows in file layout: samples packed high bit first, 16-bit samples big-endian.
    const int channels = ChannelCount(layout.colourType);
    // Rows are rounded up to whole bytes: 13 one-bit samples need (13 + 7) / 8 = 2 bytes, the last
    // three bits being padding. The bytes start at zero, which the |= below depends on.
    const std::size_t rowBits = std::size_t(width) * channels * layout.bitDepth;
    std::vector<Bytes> rows(height, Bytes((rowBits + 7) / 8));
    for (int y = 0; y < height; ++y) {
        std::size_t bit = 0;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const int sample = Sample(layout, x, y, c);
                // Whole bytes can be assigned here, since the bit position advances by 16 and so
                // stays on a byte boundary.
                if (layout.bitDepth == 16) {
                    rows[y][bit / 8] = static_cast<std::uint8_t>(sample >> 8);
                    rows[y][bit / 8 + 1] = static_cast<std::uint8_t>(sample & 0xFF);
                } else {
                    // Places the sample below those already in the byte. With 2-bit samples the
                    // second one has bit % 8 = 2, so the shift is 8 - 2 - 2 = 4. At 8 bits the
                    // shift is 0.
                    const int shift = 8 - layout.bitDepth - static_cast<int>(bit % 8);
                    rows[y][bit / 8] |= static_cast<std::uint8_t>(sample << shift);
                }
                bit += static_cast<std::size_t>(layout.bitDepth);
            }
        }
    }
    // The pointers refer into the rows, which must not be resized until the image is written.
    // png_write_image takes complete rows and makes the Adam7 passes itself when the header asks
    // for them.
    std::vector<png_bytep> rowPointers;
    for (Bytes& row : rows)
        rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngCodec, EveryColourTypeBitDepthAndInterlaceBecomesRgba8) {
    const std::vector<PngLayout> layouts = {
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey 8-bit, colour key", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 1-bit, interlaced", PNG_COLOR_TYPE_GRAY, 1, true, false},
        {"grey+alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey+alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"RGB 8-bit, colour key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"RGBA 8-bit, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
        {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 2-bit, alpha", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette 8-bit, alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 4-bit, alpha, interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    };
    for (const PngLayout& layout : layouts) {
        SCOPED_TRACE(layout.label);
        DecodeResult decoded = ImageCodec::Decode(WritePng(layout));
        ASSERT_TRUE(decoded) << decoded.message;
        ASSERT_EQ(decoded.value->Width(), kLayoutWidth);
        ASSERT_EQ(decoded.value->Height(), kLayoutHeight);
        // Counts mismatches so that only the first three are printed; one wrong conversion could
        // otherwise report all 91 pixels of a layout. The count goes up only when the colours
        // differ, because && skips its right side otherwise.
        int wrong = 0;
        for (int y = 0; y < kLayoutHeight; ++y) {
            for (int x = 0; x < kLayoutWidth; ++x) {
                const Color32 got = decoded.value->GetPixel(x, y);
                const Color32 want = Expected(layout, x, y);
                if (got != want && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int(got.r) << " "
                                  << int(got.g) << " " << int(got.b) << " " << int(got.a)
                                  << ", want " << int(want.r) << " " << int(want.g) << " "
                                  << int(want.b) << " " << int(want.a);
                }
            }
        }
    }
}

// ---- JPEG --------------------------------------------------------------------------------

enum class JpegKind { Colour, Progressive, Grey, Cmyk };

// Four 16×16 quadrants (red, green, blue, white; grey levels for a grey file), written with
// libjpeg directly. A CMYK file stores inverted ink, as Adobe applications do.
constexpr Color32 kQuadrants[4] = {
    {230, 20, 20, 255}, {20, 200, 40, 255}, {30, 40, 220, 255}, {250, 250, 250, 255}};

// Each quadrant is 16 pixels wide and high, which matches the 16 by 16 units of JPEG with halved
// chroma, so no unit mixes two colours.
constexpr int kJpegSide = 32;

Color32 QuadrantAt(int x, int y) {
    // The integer divisions give a row and a column of 0 or 1: pixel (20, 5) has row 0 and column
    // 1, so index 1, the green quadrant.
    return kQuadrants[(y / (kJpegSide / 2)) * 2 + x / (kJpegSide / 2)];
}

Bytes WriteJpeg(JpegKind kind) {
    jpeg_compress_struct info{};
    // The standard libjpeg error handler ends the process on a fatal error, so the calls below
    // need no checks of their own.
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer with malloc and may replace it as it grows. The pointer and
    // size are final only after jpeg_finish_compress, and the memory is then the caller's to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kJpegSide;
    info.image_height = kJpegSide;
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey   ? JCS_GRAYSCALE
                          : kind == JpegKind::Cmyk ? JCS_CMYK
                                                   : JCS_RGB;
    // The defaults are derived from the input colour space, so that must be set first. For CMYK
    // they also switch on the Adobe marker. Quality and progression adjust these defaults and so
    // come after them, but before compression starts.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Large enough for four channels; the other kinds use only the front of it.
    Bytes row(kJpegSide * 4);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < kJpegSide) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < kJpegSide; ++x) {
            const Color32 c = QuadrantAt(x, y);
            const int channels = info.input_components;
            if (kind == JpegKind::Grey) {
                // The green channel serves as the grey level, and ExpectQuadrants compares grey
                // pictures with the same channel.
                row[x] = c.g;
            } else if (kind == JpegKind::Cmyk) {
                // Each ink value is scaled up by the key, so that multiplying by the key again
                // restores the colour. For the red quadrant k is 230: red is stored as 255, and
                // green as 20 * 255 / 230 = 22, which comes back as 22 * 230 / 255 = 19, close to
                // 20. No quadrant is black, so k is never 0.
                const int k = std::max({c.r, c.g, c.b});  // inverted key = 255 - K
                row[x * 4 + 0] = static_cast<std::uint8_t>(c.r * 255 / k);
                row[x * 4 + 1] = static_cast<std::uint8_t>(c.g * 255 / k);
                row[x * 4 + 2] = static_cast<std::uint8_t>(c.b * 255 / k);
                row[x * 4 + 3] = static_cast<std::uint8_t>(k);
            } else {
                row[x * channels + 0] = c.r;
                row[x * channels + 1] = c.g;
                row[x * channels + 2] = c.b;
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the malloc buffer is freed.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

void ExpectQuadrants(const Picture& picture, bool grey) {
    ASSERT_EQ(picture.Width(), kJpegSide);
    ASSERT_EQ(picture.Height(), kJpegSide);
    for (int q = 0; q < 4; ++q) {
        const Color32 want = kQuadrants[q];
        // Samples the centre of the quadrant, away from the edges where neighbouring colours can
        // blur together. For q = 3 both coordinates are 16 + 8 = 24.
        const int x = (q % 2) * kJpegSide / 2 + kJpegSide / 4;
        const int y = (q / 2) * kJpegSide / 2 + kJpegSide / 4;
        const Color32 got = picture.GetPixel(x, y);
        // JPEG is lossy, so the colours may drift a little. The closest grey levels, 20 and 40,
        // are further apart than this, so swapped quadrants still fail.
        const int tolerance = 12;
        EXPECT_NEAR(got.r, grey ? want.g : want.r, tolerance) << "quadrant " << q;
        EXPECT_NEAR(got.g, want.g, tolerance) << "quadrant " << q;
        EXPECT_NEAR(got.b, grey ? want.g : want.b, tolerance) << "quadrant " << q;
        // JPEG stores no alpha, so the decoder must fill in exactly 255.
        EXPECT_EQ(got.a, 255) << "quadrant " << q;
    }
}

TEST(JpegCodec, BaselineProgressiveGreyAndCmykDecodeToApproximatelyTheirColours) {
    const std::vector<std::pair<const char*, JpegKind>> kinds = {
        {"colour", JpegKind::Colour},
        {"progressive", JpegKind::Progressive},
        {"grey", JpegKind::Grey},
        {"CMYK", JpegKind::Cmyk}};
    for (const auto& [label, kind] : kinds) {
        SCOPED_TRACE(label);
        const Bytes jpeg = WriteJpeg(kind);
        EXPECT_EQ(ImageCodec::DetectFormat(jpeg), ImageFormat::Jpeg);
        DecodeResult decoded = ImageCodec::Decode(jpeg, "Photo");
        ASSERT_TRUE(decoded) << decoded.message;
        EXPECT_EQ(decoded.value->Name(), "photo");
        ExpectQuadrants(*decoded.value, kind == JpegKind::Grey);
    }
}

TEST(JpegCodec, EncodeDropsAlphaKeepsColoursAndClampsQuality) {
    Picture picture(kJpegSide, kJpegSide);
    for (int y = 0; y < kJpegSide; ++y) {
        for (int x = 0; x < kJpegSide; ++x) {
            Color32 c = QuadrantAt(x, y);
            c.a = 0;  // written as stored, not composited onto black
            picture.SetPixel(x, y, c);
        }
    }
    // 0 and 1000 lie outside the quality scale of 1 to 100 and must be clamped, not refused. At
    // 1000 the colours have to be as close as at the default quality.
    for (int quality : {ImageCodec::kDefaultJpegQuality, 0, 1000}) {
        SCOPED_TRACE(quality);
        EncodeResult encoded = ImageCodec::EncodeJpeg(picture, quality);
        ASSERT_TRUE(encoded) << encoded.message;
        DecodeResult decoded = ImageCodec::Decode(encoded.value);
        ASSERT_TRUE(decoded) << decoded.message;
        if (quality != 0)  // quality 1 smears the colours too much to compare
            ExpectQuadrants(*decoded.value, false);
    }
}

// ---- Malformed input ---------------------------------------------------------------------

std::uint32_t ReadBigEndian(const Bytes& bytes, std::size_t at) {
    // Each byte is widened to 32 unsigned bits before the shift. A plain uint8_t would be promoted
    // to int, and a byte of 0x80 or more shifted by 24 would reach the sign bit. The caller must
    // make sure that four bytes exist at this offset.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

void WriteBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Writes the highest byte first: 16385 is 0x4001 and becomes 00 00 40 01.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Offset of the first chunk of `type` (its length field).
std::size_t FindChunk(const Bytes& png, const char* type) {
    // Chunks start after the 8-byte signature.
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return at;
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, and the
        // length counts the data alone. IHDR has 13 bytes of data, so the next chunk starts at 8 +
        // 12 + 13 = 33.
        at += 12 + ReadBigEndian(png, at);
    }
    // Zero cannot be a real result, since the search starts at 8. The recorded failure marks the
    // test even though the caller carries on.
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// A PNG whose header claims another size, with a valid checksum so only the size is wrong.
Bytes WithHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    const std::size_t ihdr = FindChunk(png, "IHDR");
    WriteBigEndian(png, ihdr + 8, width);
    WriteBigEndian(png, ihdr + 12, height);
    // The checksum covers the type and the data but not the length field, so it starts 4 bytes in
    // and spans 4 + 13 bytes. It is stored right after the data, and without the update the
    // decoder could complain about the checksum instead of the size.
    const uLong crc = crc32(0, png.data() + ihdr + 4, 4 + 13);
    WriteBigEndian(png, ihdr + 8 + 13, static_cast<std::uint32_t>(crc));
    return png;
}

Bytes Truncated(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(ImageCodec, MalformedInputsGiveErrorsNamingTheProblem) {
    const Bytes png = PngOf(PatternPicture(32, 32));
    const std::size_t idat = FindChunk(png, "IDAT");
    const std::size_t idatLength = ReadBigEndian(png, idat);
    const std::size_t iend = FindChunk(png, "IEND");

    Bytes badCrc = png;
    badCrc[idat + 8 + idatLength] ^= 0xFF;  // first byte of the IDAT checksum
    Bytes badDeflate = png;
    badDeflate[idat + 8] ^= 0xFF;  // the zlib header, with the checksum made to match again
    // With the old checksum the decoder could stop at a CRC error and never reach the damaged
    // compressed data, which is what this case is about.
    WriteBigEndian(badDeflate, idat + 8 + idatLength,
                   static_cast<std::uint32_t>(
                       crc32(0, badDeflate.data() + idat + 4, static_cast<uInt>(4 + idatLength))));

    const Bytes jpeg = WriteJpeg(JpegKind::Colour);
    Bytes hugeJpeg = jpeg;
    // Starts at 2 to step over the start-of-image marker. After the two marker bytes come two
    // length bytes and one precision byte, so the height sits at i + 5 and i + 6, and 0x4E20 is
    // 20000. The loop condition keeps these writes inside the file.
    for (std::size_t i = 2; i + 9 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // baseline frame header
            hugeJpeg[i + 5] = 0x4E;                            // height 20000
            hugeJpeg[i + 6] = 0x20;
            break;
        }
    }

    struct Case {
        std::string label;
        Bytes bytes;
        // Text the error message must contain, so a case cannot pass by failing for some other
        // reason.
        std::string mentions;
    };
    // The cut at 20 falls inside IHDR and the cut at 33 right after it. The 16384 by 8192 header
    // has to trip the area limit, as its width is not above the side limit that 16385 breaks.
    // libjpeg reports an early end as a mere warning and carries on with an end marker of its own,
    // so the "Premature end" cases pass only if the decoder turns that warning into an error.
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"eight random bytes", {0x3A, 0x91, 0x07, 0xEE, 0x12, 0x5C, 0xB0, 0x44}, "signature"},
        {"GIF signature", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "signature"},
        {"PNG signature only", Truncated(png, 8), "truncated"},
        {"PNG cut inside IHDR", Truncated(png, 20), "truncated"},
        {"PNG cut after IHDR", Truncated(png, 33), "truncated"},
        {"PNG cut inside IDAT", Truncated(png, idat + 8 + idatLength / 2), "truncated"},
        {"PNG cut before IEND", Truncated(png, iend), "truncated"},
        {"PNG missing last byte", Truncated(png, png.size() - 1), "truncated"},
        {"PNG with bad IDAT checksum", badCrc, "CRC"},
        {"PNG with bad compressed data", badDeflate, "IDAT"},
        {"PNG wider than the limit", WithHeaderSize(png, 16385, 1), "limit"},
        {"PNG with too many pixels", WithHeaderSize(png, 16384, 8192), "limit"},
        {"PNG with zero width", WithHeaderSize(png, 0, 4), "width"},
        {"JPEG signature only", Truncated(jpeg, 3), "Premature end"},
        {"JPEG cut in the header", Truncated(jpeg, 100), "Premature end"},
        {"JPEG cut in the scan", Truncated(jpeg, jpeg.size() * 3 / 4), "Premature end"},
        {"JPEG missing its end marker", Truncated(jpeg, jpeg.size() - 2), "Premature end"},
        {"JPEG taller than the limit", hugeJpeg, "limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DecodeResult decoded = ImageCodec::Decode(c.bytes);
        EXPECT_FALSE(decoded);
        // A failure must not hand out a partly decoded picture.
        EXPECT_EQ(decoded.value, nullptr);
        EXPECT_NE(decoded.message.find(c.mentions), std::string::npos) << decoded.message;
    }
}

TEST(ImageCodec, EveryTruncationFails) {
    // The files are small because each one is decoded once for every possible length. The JPEG is
    // progressive because a cut between scans leaves a complete but coarse picture, which a
    // lenient decoder would accept.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"PNG", PngOf(PatternPicture(5, 4))}, {"JPEG", WriteJpeg(JpegKind::Progressive)}};
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        // The whole file must decode first, or the failures below would prove nothing about
        // truncation.
        ASSERT_TRUE(ImageCodec::Decode(bytes));
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(ImageCodec::Decode(Truncated(bytes, length))) << "length " << length;
    }
}

}  // namespace
}  // namespace engine
