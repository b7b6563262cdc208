/*
 * Converts translation catalogues between entries and two stored forms, JSON text and packed
 * bytes. ReadCatalogue picks the reader by the first byte, while PackCatalogue and CatalogueFile
 * write entries back out. Both readers keep the order and any duplicate ids, and both give up at
 * the first bad entry with its number instead of returning a partial list.
 */
#include "sdk/i18n/catalogue.hpp"

#include "base/json_reader.hpp"
#include "base/json_writer.hpp"

namespace sdk::i18n {
namespace {

constexpr char kPackedMark = '\0';

base::Error NotACatalogue(std::string_view why) {
  return base::Error::New("not a catalogue of {\"id\", \"translation\"} texts: " +
                          std::string(why));
}

void AppendText(std::string& out, std::string_view text) {
  size_t size = text.size();
  // Size 300 is written as 0xac 0x02: the low seven bits, 0x2c, with the high bit set, then 300 >>
  // 7 = 2. Sizes below 128, zero included, take one byte.
  while (size >= 0x80) {
    out += static_cast<char>(0x80 | (size & 0x7f));
    size >>= 7;
  }
  out += static_cast<char>(size);
  out += text;
}

// The next text of the packed bytes at `pos`, which it advances; false when
// the bytes end first.
bool NextText(std::string_view bytes, size_t& pos, std::string& text) {
  size_t size = 0;
  for (int shift = 0;; shift += 7) {
    // Shifts up to 56 allow nine length bytes, 63 bits in all, which keeps the shift below the
    // width of a 64-bit size_t.
    if (pos >= bytes.size() || shift > 56) return false;
    const auto byte = static_cast<unsigned char>(bytes[pos++]);
    size |= static_cast<size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  // Compared with the bytes left, because pos + size could wrap round for a huge size. Here pos is
  // at most bytes.size(), so the subtraction cannot.
  if (size > bytes.size() - pos) return false;
  text.assign(bytes.substr(pos, size));
  pos += size;
  return true;
}

base::Result<CatalogueEntries> Unpack(std::string_view bytes) {
  CatalogueEntries entries;
  // Starts behind the mark byte; a mark on its own is a valid catalogue without entries.
  for (size_t pos = 1; pos < bytes.size();) {
    // Appended before it is read, so entries.size() is already the number of the entry that fails.
    auto& [id, translation] = entries.emplace_back();
    if (!NextText(bytes, pos, id) || !NextText(bytes, pos, translation)) {
      return NotACatalogue("entry " + std::to_string(entries.size()));
    }
  }
  return entries;
}

}  // namespace

base::Result<CatalogueEntries> ParseCatalogue(std::string_view bytes) {
  base::Result<base::json::Value> doc = base::json::Read(bytes);
  if (!doc.ok()) return doc.error();
  if (!doc.value().is_array()) return NotACatalogue("the document is not an array");
  CatalogueEntries entries;
  entries.reserve(doc.value().items().size());
  for (const base::json::Value& item : doc.value().items()) {
    // An item that is no object leaves both pointers null and fails the same test as a missing
    // member.
    const base::json::Value* id = item.is_object() ? item.Find("id") : nullptr;
    const base::json::Value* translation = item.is_object() ? item.Find("translation") : nullptr;
    if (!id || !id->is_string() || !translation || !translation->is_string()) {
      // The failing item has not been appended yet, hence the + 1.
      return NotACatalogue("entry " + std::to_string(entries.size() + 1));
    }
    entries.emplace_back(id->text(), translation->text());
  }
  return entries;
}

std::string PackCatalogue(const CatalogueEntries& entries) {
  std::string out(1, kPackedMark);
  for (const auto& [id, translation] : entries) {
    AppendText(out, id);
    AppendText(out, translation);
  }
  return out;
}

bool IsPackedCatalogue(std::string_view bytes) {
  return !bytes.empty() && bytes.front() == kPackedMark;
}

base::Result<CatalogueEntries> ReadCatalogue(std::string_view bytes) {
  return IsPackedCatalogue(bytes) ? Unpack(bytes) : ParseCatalogue(bytes);
}

std::string CatalogueFile(const CatalogueEntries& entries) {
  base::json::Writer out({.escape_html = false, .indent = 2});
  out.BeginArray();
  for (const auto& [id, translation] : entries) {
    out.BeginObject();
    out.Key("id");
    out.String(id);
    out.Key("translation");
    out.String(translation);
    out.EndObject();
  }
  out.EndArray();
  return out.Finish().value();
}

}  // namespace sdk::i18n
