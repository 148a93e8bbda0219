/*
 * Reads, decodes and writes PNG and JPEG data in memory. detect picks the format from the leading
 * bytes, and readHeader and decodeRgba branch on it. libpng reads PNG, cairo writes it, and
 * libjpeg does both for JPEG. sizeAllowed is asked before pixel memory is allocated on the way in
 * and out. libjpeg errors come back through longjmp to a setjmp point in jpegRead or encodeJpeg,
 * which then frees its own state.
 */
#include "ImageCodec.h"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace engine {
namespace codec {

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// mgr must stay the first member: libjpeg only knows a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this leaves by longjmp. The text is stored in
// the struct first, where the landing code can still read it.
void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

// Replaces the default handler, which prints to stderr.
void jpegQuiet(j_common_ptr) {}

// Everything libjpeg touches lives in this POD so longjmp skips no destructor.
struct JpegReadState {
  jpeg_decompress_struct cinfo;
  JpegError err;
};

// With pixels false it stops after the header, and rgba may then be null. width and height are set
// before decoding starts, so they can hold values even when the call fails later.
bool jpegRead(const unsigned char* data, std::size_t size, bool pixels, std::vector<unsigned char>* rgba, int& width,
              int& height, std::string& error) {
  JpegReadState st;
  std::memset(&st, 0, sizeof st);
  st.cinfo.err = jpeg_std_error(&st.err.mgr);
  st.err.mgr.error_exit = jpegErrorExit;
  st.err.mgr.output_message = jpegQuiet;
  // Has to come before the first libjpeg call that can fail, since jpegErrorExit jumps here. The
  // first pass returns 0 and goes on; a jump returns 1 and cleans up.
  if (setjmp(st.err.jump)) {
    error = st.err.message;
    jpeg_destroy_decompress(&st.cinfo);
    return false;
  }
  jpeg_create_decompress(&st.cinfo);
  jpeg_mem_src(&st.cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&st.cinfo);
    error = "no JPEG header";
    return false;
  }
  if (!sizeAllowed(st.cinfo.image_width, st.cinfo.image_height)) {
    jpeg_destroy_decompress(&st.cinfo);
    error = "JPEG size out of bounds";
    return false;
  }
  width = static_cast<int>(st.cinfo.image_width);
  height = static_cast<int>(st.cinfo.image_height);
  if (!pixels) {
    jpeg_destroy_decompress(&st.cinfo);
    return true;
  }
  // Asks for four bytes a pixel with an opaque alpha, matching the PNG path. This colour space is
  // an extension of libjpeg-turbo.
  st.cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&st.cinfo);
  // The row arithmetic below relies on full size and 4 components, so anything else is refused
  // before the buffer is sized.
  if (st.cinfo.output_width != st.cinfo.image_width || st.cinfo.output_height != st.cinfo.image_height ||
      st.cinfo.output_components != 4) {
    jpeg_destroy_decompress(&st.cinfo);
    error = "unexpected JPEG output";
    return false;
  }
  // Sized before any row is read; a longjmp from here leaves the vector intact.
  rgba->assign(std::size_t(width) * height * 4, 0);
  // jpeg_read_scanlines advances output_scanline, which ends the loop. At width 10, row 3 starts
  // at byte 120.
  while (st.cinfo.output_scanline < st.cinfo.output_height) {
    JSAMPROW row = rgba->data() + std::size_t(st.cinfo.output_scanline) * width * 4;
    jpeg_read_scanlines(&st.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&st.cinfo);
  jpeg_destroy_decompress(&st.cinfo);
  return true;
}

// On success the caller owns the libpng state and must release it; on failure it has been released
// here.
bool pngBegin(png_image& image, const unsigned char* data, std::size_t size, std::string& error) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = image.message[0] ? image.message : "bad PNG header";
    png_image_free(&image);
    return false;
  }
  if (!sizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    error = "PNG size out of bounds";
    return false;
  }
  return true;
}

// cairo delivers the PNG in pieces over several calls, so each piece is appended.
cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// libjpeg allocates buffer and stores its length in bufferSize; the memory belongs to the caller
// and is released with std::free.
struct JpegWriteState {
  jpeg_compress_struct cinfo;
  JpegError err;
  unsigned char* buffer;
  unsigned long bufferSize;
};

}  // namespace

// The wide parameters take unsigned header values and negative ints without wrapping. Both limits
// apply: 8192x2048 is exactly 16777216 pixels and passes, while 8192x2049 fails on the area though
// each side is allowed.
bool sizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
         static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= kMaxPixels;
}

// Length is tested before the bytes are read, so null or short data gives Unknown.
Format detect(const unsigned char* data, std::size_t size) {
  if (data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::Png;
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
  return Format::Unknown;
}

bool readHeader(const unsigned char* data, std::size_t size, Format& format, int& width, int& height,
                std::string& error) {
  // Checked before detect, so format is left untouched when the data is too large.
  if (size > kMaxEncodedBytes) {
    error = "image file too large";
    return false;
  }
  format = detect(data, size);
  switch (format) {
    case Format::Png: {
      png_image image;
      if (!pngBegin(image, data, size, error)) return false;
      width = static_cast<int>(image.width);
      height = static_cast<int>(image.height);
      png_image_free(&image);
      return true;
    }
    case Format::Jpeg:
      return jpegRead(data, size, false, nullptr, width, height, error);
    case Format::Unknown:
      break;
  }
  error = "unknown image format";
  return false;
}

bool decodeRgba(const unsigned char* data, std::size_t size, std::vector<unsigned char>& rgba, int& width, int& height,
                std::string& error) {
  if (size > kMaxEncodedBytes) {
    error = "image file too large";
    return false;
  }
  switch (detect(data, size)) {
    case Format::Png: {
      png_image image;
      if (!pngBegin(image, data, size, error)) return false;
      // Must be set before PNG_IMAGE_SIZE, which takes the bytes per pixel from it: 10x5 gives 200
      // bytes.
      image.format = PNG_FORMAT_RGBA;
      std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
      // A row stride of 0 means tightly packed rows. Decoding goes into a local vector, so a
      // failed PNG leaves rgba as it was.
      if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "PNG decode failed";
        png_image_free(&image);
        return false;
      }
      width = static_cast<int>(image.width);
      height = static_cast<int>(image.height);
      png_image_free(&image);
      rgba.swap(pixels);
      return true;
    }
    case Format::Jpeg:
      return jpegRead(data, size, true, &rgba, width, height, error);
    case Format::Unknown:
      break;
  }
  error = "unknown image format";
  return false;
}

// Converts straight RGBA to the premultiplied 32-bit pixels cairo uses. Colour under zero alpha is
// lost on the way, and low alpha costs precision.
bool encodePng(const unsigned char* rgba, int width, int height, std::vector<unsigned char>& out) {
  if (!rgba || !sizeAllowed(width, height)) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, not a null pointer, and that surface is
  // destroyed as well.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + std::size_t(y) * stride);
    const unsigned char* src = rgba + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4) {
      const uint32_t a = src[3];
      // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25855 / 255 = 101, where
      // plain division would give 100.
      const uint32_t r = (src[0] * a + 127) / 255;
      const uint32_t g = (src[1] * a + 127) / 255;
      const uint32_t b = (src[2] * a + 127) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Tells cairo that the pixels were changed behind its back, before it reads them again.
  cairo_surface_mark_dirty(surface);
  out.clear();
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendToVector, &out);
  cairo_surface_destroy(surface);
  return status == CAIRO_STATUS_SUCCESS;
}

bool encodeJpeg(const unsigned char* rgba, int width, int height, int quality, std::vector<unsigned char>& out) {
  if (!rgba || !sizeAllowed(width, height)) return false;
  JpegWriteState st;
  std::memset(&st, 0, sizeof st);
  st.cinfo.err = jpeg_std_error(&st.err.mgr);
  st.err.mgr.error_exit = jpegErrorExit;
  st.err.mgr.output_message = jpegQuiet;
  if (setjmp(st.err.jump)) {
    jpeg_destroy_compress(&st.cinfo);
    // The memset left buffer null, which std::free accepts if the error came before anything was
    // allocated.
    std::free(st.buffer);
    return false;
  }
  jpeg_create_compress(&st.cinfo);
  jpeg_mem_dest(&st.cinfo, &st.buffer, &st.bufferSize);
  st.cinfo.image_width = static_cast<JDIMENSION>(width);
  st.cinfo.image_height = static_cast<JDIMENSION>(height);
  st.cinfo.input_components = 4;
  st.cinfo.in_color_space = JCS_EXT_RGBA;
  // Derives its settings from in_color_space, so the input fields must be filled in first.
  jpeg_set_defaults(&st.cinfo);
  jpeg_set_quality(&st.cinfo, quality, TRUE);
  jpeg_start_compress(&st.cinfo, TRUE);
  while (st.cinfo.next_scanline < st.cinfo.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgba) + std::size_t(st.cinfo.next_scanline) * width * 4;
    jpeg_write_scanlines(&st.cinfo, &row, 1);
  }
  jpeg_finish_compress(&st.cinfo);
  // buffer and bufferSize are final only after jpeg_finish_compress, and the copy must be made
  // before the buffer is freed.
  out.assign(st.buffer, st.buffer + st.bufferSize);
  jpeg_destroy_compress(&st.cinfo);
  std::free(st.buffer);
  return true;
}

}  // namespace codec
}  // namespace engine
