#include "engine/JpegCodec.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <new>

// libjpeg reports errors through error_exit, which must not return. Ours longjmps back to a
// jump target set by one of the small "stage" functions below; those hold only trivially
// destructible locals and return false after a jump, so no C++ destructor is ever skipped.
// The C++ objects (picture, output bytes) live in the callers, which never call a failing
// libjpeg function themselves.

namespace engine {

namespace {

struct JpegFailure {
    jpeg_error_mgr manager;  // first, so the library's error pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// libjpeg only warns about damaged entropy data and pads a truncated file with a fake end
// marker, which would hand back a picture with a grey or smeared lower part. Those warnings
// are errors here; warnings about metadata (unknown JFIF versions, Adobe transforms, stray
// bytes between markers) are not, since the pixels are intact. Trace messages are dropped.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            (*info->err->error_exit)(info);
            break;
        default:
            break;
    }
}

void InstallFailure(JpegFailure* failure) {
    jpeg_std_error(&failure->manager);
    failure->manager.error_exit = OnJpegError;
    failure->manager.emit_message = OnJpegMessage;
    failure->message[0] = '\0';
}

// Zero-initialised before use. Destroying a zeroed struct does nothing and destroying a
// partly created or partly used one releases what it holds, so the caller always destroys it.
struct DecodeState {
    JpegFailure failure;
    jpeg_decompress_struct info;
};

bool ReadHeaderStage(DecodeState* state, const std::uint8_t* data, std::size_t size) {
    if (setjmp(state->failure.jump))
        return false;
    jpeg_CreateDecompress(&state->info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    jpeg_mem_src(&state->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&state->info, TRUE);
    return true;
}

// Decodes into `out` (height rows of width * 4 bytes). CMYK files come out as four raw
// channels that the caller converts; everything else comes out as RGBA with opaque alpha.
bool ReadPixelsStage(DecodeState* state, std::uint8_t* out, std::size_t stride) {
    if (setjmp(state->failure.jump))
        return false;
    jpeg_decompress_struct* info = &state->info;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = out + std::size_t{info->output_scanline} * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Collects compressed output in a std::vector; a failed allocation becomes a libjpeg error
// raised after the catch block has ended.
struct VectorDestination {
    jpeg_destination_mgr manager;  // first, so the library's destination pointer is also ours
    std::vector<std::uint8_t>* out;
    std::array<JOCTET, 16384> chunk;
};

VectorDestination* DestinationOf(j_compress_ptr info) {
    return reinterpret_cast<VectorDestination*>(info->dest);
}

bool Append(VectorDestination* destination, std::size_t count) {
    try {
        destination->out->insert(destination->out->end(), destination->chunk.begin(),
                                 destination->chunk.begin() + static_cast<std::ptrdiff_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    destination->manager.next_output_byte = destination->chunk.data();
    destination->manager.free_in_buffer = destination->chunk.size();
    return true;
}

void InitDestination(j_compress_ptr info) {
    VectorDestination* destination = DestinationOf(info);
    destination->manager.next_output_byte = destination->chunk.data();
    destination->manager.free_in_buffer = destination->chunk.size();
}

[[noreturn]] void FailOutOfMemory(j_compress_ptr info) {
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->msg_parm.i[0] = 0;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    std::abort();  // error_exit never returns; this only tells the compiler so
}

boolean EmptyDestination(j_compress_ptr info) {
    if (!Append(DestinationOf(info), DestinationOf(info)->chunk.size()))
        FailOutOfMemory(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    VectorDestination* destination = DestinationOf(info);
    if (!Append(destination, destination->chunk.size() - destination->manager.free_in_buffer))
        FailOutOfMemory(info);
}

// Zero-initialised before use, like DecodeState.
struct EncodeState {
    JpegFailure failure;
    jpeg_compress_struct info;
};

bool WriteStage(EncodeState* state, VectorDestination* destination, const std::uint8_t* rgba,
                int width, int height, int quality) {
    if (setjmp(state->failure.jump))
        return false;
    jpeg_compress_struct* info = &state->info;
    jpeg_CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    info->dest = &destination->manager;
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBA;  // the fourth byte is skipped
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    while (info->next_scanline < info->image_height) {
        // The row type is mutable, but compression only reads it.
        auto row = const_cast<JSAMPROW>(rgba + std::size_t{info->next_scanline} * stride);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

std::string Failure(std::string_view reason) {
    return "JPEG: " + std::string(reason);
}

// Adobe applications store CMYK inverted (0 = full ink), and nearly every CMYK JPEG comes
// from one; the rare uninverted file is told apart by the missing Adobe marker.
void CmykToRgba(Picture& picture, bool inverted) {
    for (Color32& p : picture.MutablePixels()) {
        int c = p.r;
        int m = p.g;
        int y = p.b;
        int k = p.a;
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p = {static_cast<std::uint8_t>((c * k + 127) / 255),
             static_cast<std::uint8_t>((m * k + 127) / 255),
             static_cast<std::uint8_t>((y * k + 127) / 255), 255};
    }
}

}  // namespace

DecodeResult JpegCodec::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return DecodeResult::Failure(ImageError::Empty, Failure("no data"));
    DecodeState state{};
    state.info.err = &state.failure.manager;
    InstallFailure(&state.failure);
    struct Release {
        DecodeState* state;
        ~Release() { jpeg_destroy_decompress(&state->info); }
    } release{&state};

    if (!ReadHeaderStage(&state, bytes.data(), bytes.size()))
        return DecodeResult::Failure(ImageError::Malformed, Failure(state.failure.message));
    if (std::string problem = Picture::CheckSize(state.info.image_width, state.info.image_height);
        !problem.empty())
        return DecodeResult::Failure(ImageError::TooLarge, Failure(problem));

    auto picture = std::make_shared<Picture>(static_cast<int>(state.info.image_width),
                                             static_cast<int>(state.info.image_height));
    auto* out = reinterpret_cast<std::uint8_t*>(picture->MutablePixels().data());
    if (!ReadPixelsStage(&state, out, static_cast<std::size_t>(picture->Width()) * 4))
        return DecodeResult::Failure(ImageError::Malformed, Failure(state.failure.message));
    if (state.info.out_color_space == JCS_CMYK)
        CmykToRgba(*picture, state.info.saw_Adobe_marker != 0);
    return DecodeResult::Success(std::move(picture));
}

EncodeResult JpegCodec::Encode(const Picture& picture, int quality) {
    if (picture.Empty())
        return EncodeResult::Failure(ImageError::Empty, Failure("cannot encode an empty picture"));
    std::vector<std::uint8_t> out;
    auto destination = std::make_unique<VectorDestination>();
    destination->manager.init_destination = InitDestination;
    destination->manager.empty_output_buffer = EmptyDestination;
    destination->manager.term_destination = TermDestination;
    destination->out = &out;

    EncodeState state{};
    state.info.err = &state.failure.manager;
    InstallFailure(&state.failure);
    struct Release {
        EncodeState* state;
        ~Release() { jpeg_destroy_compress(&state->info); }
    } release{&state};

    if (!WriteStage(&state, destination.get(), picture.Bytes().data(), picture.Width(),
                    picture.Height(), quality))
        return EncodeResult::Failure(ImageError::EncodeFailed, Failure(state.failure.message));
    return EncodeResult::Success(std::move(out));
}

}  // namespace engine
