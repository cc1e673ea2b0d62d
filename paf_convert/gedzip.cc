/*
 * Recognises a ZIP archive by its first four bytes and unpacks its entry gedcom.ged into a string
 * through libzip. The caller's bytes become a libzip source, the source an archive, and the
 * archive an open entry that is read block by block to its end. A failure to open or read throws
 * ConversionError, and the two closers release what is open on every way out.
 */
#include "paf_convert/gedzip.h"

#include <zip.h>

#include <memory>

#include "paf_convert/conversion_report.h"

namespace paf_convert {
namespace {

constexpr const char* kEntry = "gedcom.ged";

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

ConversionError too_large(std::size_t size_limit) {
  return ConversionError("gedcom.ged in the ZIP archive unpacks to more than " +
                         std::to_string(size_limit) + " bytes");
}

}  // namespace

bool is_zip_archive(std::string_view bytes) {
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
         bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4) ||
         bytes.substr(0, 4) == std::string_view("PK\x07\x08", 4);
}

std::string gedcom_from_gedzip(std::string_view bytes, std::size_t size_limit) {
  zip_error_t error;
  zip_error_init(&error);
  // The source only reads the caller's bytes; it neither copies nor frees them.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ConversionError("cannot read the ZIP archive: " + reason);
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // Only a successful open hands the source to the archive; after a failure it must still be
    // freed here.
    zip_source_free(source);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ConversionError("cannot read the ZIP archive: " + reason);
  }
  zip_error_fini(&error);

  const zip_int64_t index = zip_name_locate(archive.get(), kEntry, 0);
  if (index < 0) {
    throw ConversionError("the ZIP archive holds no gedcom.ged, the GEDCOM file of a GEDZIP file");
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  // Refuses early, before unpacking anything. A failed stat or an unstated size passes, since the
  // loop below counts anyway.
  if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > size_limit) {
    throw too_large(size_limit);
  }
  // Declared after the archive, so that it is closed first.
  std::unique_ptr<zip_file_t, EntryCloser> entry(
      zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry) {
    throw ConversionError("cannot read gedcom.ged in the ZIP archive: " +
                          std::string(zip_strerror(archive.get())));
  }
  // Never grows past size_limit, so the subtraction below cannot wrap round: with a limit of 100
  // and 90 bytes held, 10 more are taken and 11 throw.
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) {
      throw ConversionError("cannot read gedcom.ged in the ZIP archive: " +
                            std::string(zip_file_strerror(entry.get())));
    }
    if (n == 0) break;
    // The size the archive states may be false: the bytes themselves are counted.
    if (static_cast<std::size_t>(n) > size_limit - text.size()) {
      throw too_large(size_limit);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace paf_convert
