/*
 * Saves a GPU readback as a PNG in steps that leave the target untouched until the image is
 * complete. WritePng checks the buffer size, builds a table of row pointers, lets Encode drive
 * libpng into a temporary file, and renames that file at the end. Encoding errors travel from
 * PngError through a string to the exception WritePng throws.
 */
#include "engine/render/detail/PngWriter.h"

#include <png.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// libpng requires that an error handler does not return. The message is saved in the caller's
// string first, then the jump lands at the setjmp in Encode.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor may live in this frame.
bool Encode(FILE* file, int width, int height, png_bytep* rows, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, PngError, PngWarning);
    if (png == nullptr) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass; a later libpng error comes back here with a nonzero value,
    // so this one branch frees both structs for every failure below it.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgbaBottomUp) {
    // A 2x3 image needs exactly 2 * 3 * 4 = 24 bytes. Widening to size_t first keeps the product
    // out of int range limits.
    if (width < 1 || height < 1 || rgbaBottomUp.size() != static_cast<size_t>(width) * height * 4) {
        throw ArgumentException("WritePng: " + std::to_string(rgbaBottomUp.size()) + " bytes do not hold " +
                                std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
    }
    // The table points into the caller's pixels and copies nothing. For height 3, entry 0 points
    // at source row 2 and entry 2 at source row 0.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // PNG rows run top-down.
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgbaBottomUp.data() + static_cast<size_t>(height - 1 - y) * width * 4);
    }
    const std::string temporary = path + ".tmp";
    std::string error;
    {
        std::unique_ptr<FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file) {
            throw IOException("WritePng: cannot open '" + temporary + "' for writing");
        }
        // Flushing forces buffered bytes out, so a write error such as a full disk shows up before
        // the rename.
        if (!Encode(file.get(), width, height, rows.data(), &error) || std::fflush(file.get()) != 0) {
            // Closed before removal, because Windows refuses to delete a file that is still open
            // this way.
            file.reset();
            std::remove(temporary.c_str());
            throw IOException("WritePng: encoding '" + path + "' failed: " + error);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw IOException("WritePng: cannot move the image into '" + path + "': " + ec.message());
    }
}

} // namespace Engine::detail
