#include "engine/PngCodec.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

// libpng reports errors by longjmp to the jmp_buf of the png struct. A longjmp must never
// cross a C++ frame that owns an object with a destructor, so every libpng call that can fail
// runs inside one of the small "stage" functions below: each sets the jump target itself,
// holds only trivially destructible locals, and returns false when libpng jumped back. The
// C++ objects (picture, row table, output bytes) live in the callers, which never call a
// failing libpng function themselves; the callbacks below never leave a live C++ object
// behind when they raise a libpng error.

namespace engine {

namespace {

constexpr std::size_t kMessageSize = 200;

// libpng often warns with the specific cause ("Image width exceeds user limit in IHDR") just
// before failing with a generic error ("Invalid IHDR data"), so the last warning is kept and
// reported beside the error. Warnings on their own concern ancillary data that libpng has
// already dropped; the pixels are fine.
struct PngMessages {
    char error[kMessageSize] = {};
    char warning[kMessageSize] = {};

    std::string Describe() const {
        std::string text = error;
        if (warning[0] != '\0')
            text += std::string(" (last warning: ") + warning + ")";
        return text;
    }
};

struct PngReader {
    PngMessages messages;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

struct PngWriter {
    PngMessages messages;
    std::vector<std::uint8_t>* out = nullptr;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    std::snprintf(messages->error, kMessageSize, "%s", message != nullptr ? message : "failed");
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    std::snprintf(messages->warning, kMessageSize, "%s", message != nullptr ? message : "");
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset)
        png_error(png, "file is truncated");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        writer->out->insert(writer->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

struct HeaderInfo {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_size_t rowBytes = 0;
};

// Reads the header and sets the transforms that turn every PNG layout into RGBA8.
bool ReadHeaderStage(png_structp png, png_infop info, HeaderInfo* header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, Picture::kMaxSide, Picture::kMaxSide);
    // Ancillary-chunk oddities (bad colour profiles, duplicate chunks) are not worth
    // rejecting a picture over; damage to the image data still is.
    png_set_benign_errors(png, 1);
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_read_info(png, info);

    const int colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel
    if (png_get_bit_depth(png, info) == 16)
        png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where no alpha exists by now
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Reads every pass of the pixels, then the rest of the file, so that truncation or a bad
// checksum after the last row still fails.
bool ReadPixelsStage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool WriteStage(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

std::string Failure(std::string_view reason) {
    return "PNG: " + std::string(reason);
}

class ReadStruct {
  public:
    explicit ReadStruct(PngReader* reader)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader->messages, OnError,
                                      OnWarning)) {
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~ReadStruct() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;

    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

class WriteStruct {
  public:
    explicit WriteStruct(PngWriter* writer)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer->messages, OnError,
                                       OnWarning)) {
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~WriteStruct() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;

    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

DecodeResult PngCodec::Decode(std::span<const std::uint8_t> bytes) {
    PngReader reader;
    reader.data = bytes.data();
    reader.size = bytes.size();
    ReadStruct read(&reader);
    if (read.Png() == nullptr || read.Info() == nullptr)
        return DecodeResult::Failure(ImageError::OutOfMemory, Failure("out of memory"));
    png_set_read_fn(read.Png(), &reader, ReadFromMemory);

    HeaderInfo header;
    if (!ReadHeaderStage(read.Png(), read.Info(), &header))
        return DecodeResult::Failure(ImageError::Malformed, Failure(reader.messages.Describe()));
    if (std::string problem = Picture::CheckSize(header.width, header.height); !problem.empty())
        return DecodeResult::Failure(ImageError::TooLarge, Failure(problem));
    if (header.rowBytes != std::size_t{header.width} * 4)
        return DecodeResult::Failure(ImageError::Unsupported, Failure("unsupported pixel layout"));

    auto picture =
        std::make_shared<Picture>(static_cast<int>(header.width), static_cast<int>(header.height));
    std::vector<png_bytep> rows(header.height);
    auto* base = reinterpret_cast<png_bytep>(picture->MutablePixels().data());
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = base + std::size_t{y} * header.rowBytes;
    if (!ReadPixelsStage(read.Png(), rows.data()))
        return DecodeResult::Failure(ImageError::Malformed, Failure(reader.messages.Describe()));
    return DecodeResult::Success(std::move(picture));
}

EncodeResult PngCodec::Encode(const Picture& picture) {
    if (picture.Empty())
        return EncodeResult::Failure(ImageError::Empty, Failure("cannot encode an empty picture"));
    std::vector<std::uint8_t> out;
    PngWriter writer;
    writer.out = &out;
    WriteStruct write(&writer);
    if (write.Png() == nullptr || write.Info() == nullptr)
        return EncodeResult::Failure(ImageError::OutOfMemory, Failure("out of memory"));
    png_set_write_fn(write.Png(), &writer, WriteToMemory, FlushNothing);

    const std::size_t stride = static_cast<std::size_t>(picture.Width()) * 4;
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.Height()));
    // libpng's row type is mutable, but writing without transforms only reads the rows.
    auto* base = const_cast<png_bytep>(picture.Bytes().data());
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = base + y * stride;
    if (!WriteStage(write.Png(), write.Info(), static_cast<png_uint_32>(picture.Width()),
                    static_cast<png_uint_32>(picture.Height()), rows.data()))
        return EncodeResult::Failure(ImageError::EncodeFailed, Failure(writer.messages.Describe()));
    return EncodeResult::Success(std::move(out));
}

}  // namespace engine
