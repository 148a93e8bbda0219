/*
 * Builds one-colour PNG and JPEG files in memory, decodes a PNG file back to RGBA bytes, and XORs
 * a byte buffer in place. The functions share no state and return plain vectors, so the caller
 * never has to free a libpng or libjpeg buffer.
 */
#pragma once

// Small pictures written with libpng / libjpeg directly, so decoding is
// checked against an independent encoder.

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testimg {

inline std::vector<unsigned char> png(int w, int h, unsigned char r = 200, unsigned char g = 40, unsigned char b = 10,
                                      unsigned char a = 255) {
  std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = a;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and just reports the bytes needed in size, so the
  // vector can be allocated before the second call. A row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline std::vector<unsigned char> jpeg(int w, int h) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer with malloc and updates buffer and size when compression
  // finishes. They must be read after jpeg_finish_compress and released with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(w) * 3, 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<unsigned char> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Decoded straight RGBA of a PNG file; empty when it does not decode.
inline std::vector<unsigned char> readPng(const std::string& path, int& w, int& h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the header is read, because that step fills in the file's own format. PNG_IMAGE_SIZE
  // depends on it: RGBA takes 4 bytes a pixel, so 2 x 3 pixels need 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> out(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return out;
}

inline void xorBytes(std::vector<unsigned char>& data, unsigned char key) {
  // Applying the same key twice restores the data, and key 0 leaves it unchanged.
  for (auto& b : data) b ^= key;
}

}  // namespace testimg
