// The mutator of the workbook fuzz target: an input is an .xlsx file, a zip
// of deflated XML parts, whose bytes libFuzzer's own mutations would only
// break (a changed byte of a deflated part fails its checksum). So the parts
// are unpacked, one of them (its text, now and then its name) is mutated by
// libFuzzer's mutations, the dictionary's words among them, and the parts
// are packed again; now and then a part is dropped or copied under another
// name, and now and then the file's own bytes are mutated, for the zip
// reader. No part is made larger than the largest input (-max_len), nor the
// packed file.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

using Part = std::pair<std::string, std::string>;

// The parts of a zip in memory; false when the bytes are no zip that reads.
bool unpack(const uint8_t *data, size_t size, std::vector<Part> &parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(data, size, 0, &error);
    if (!src) return false;
    zip_t *za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        zip_source_free(src);
        return false;
    }
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *zf = nullptr;
        ok = zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size <= size * 64 &&
             (zf = zip_fopen_index(za, zip_uint64_t(i), 0));
        if (!ok) break;
        std::string bytes(st.size, '\0');
        ok = zip_fread(zf, bytes.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(zf);
        parts.emplace_back(st.name, std::move(bytes));
    }
    zip_discard(za); // frees the source too
    return ok && !parts.empty();
}

// The parts packed into a zip (deflated); empty when it cannot be made.
std::string pack(const std::vector<Part> &parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *mem = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!mem) return {};
    zip_t *za = zip_open_from_source(mem, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        zip_source_free(mem);
        return {};
    }
    zip_source_keep(mem);
    bool ok = true;
    for (const Part &p : parts) {
        zip_source_t *s = zip_source_buffer(za, p.second.data(), p.second.size(), 0);
        if (!s || zip_file_add(za, p.first.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (s) zip_source_free(s);
            ok = false;
            break;
        }
    }
    std::string out;
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(mem);
        return {};
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(mem, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(mem) == 0) {
        out.resize(st.size);
        if (zip_source_read(mem, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        zip_source_close(mem);
    }
    zip_source_free(mem);
    return out;
}

// libFuzzer's mutation of a text, at most maxSize bytes long.
void mutate(std::string &text, size_t maxSize) {
    if (text.size() > maxSize) return;
    std::vector<uint8_t> buf(maxSize);
    std::memcpy(buf.data(), text.data(), text.size());
    text.assign(reinterpret_cast<const char *>(buf.data()), LLVMFuzzerMutate(buf.data(), text.size(), maxSize));
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand rnd(seed);
    std::vector<Part> parts;
    if (rnd() % 20 == 0 || !unpack(data, size, parts)) return LLVMFuzzerMutate(data, size, maxSize);
    // Mostly the sheets, which hold the cells and formulas.
    std::vector<size_t> sheets;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].first.find("worksheets/") != std::string::npos) sheets.push_back(i);
    const size_t at = !sheets.empty() && rnd() % 2 ? sheets[rnd() % sheets.size()] : rnd() % parts.size();
    switch (rnd() % 32) {
    case 0: mutate(parts[at].first, 256); break;
    case 1:
        if (parts.size() > 1) parts.erase(parts.begin() + std::ptrdiff_t(at));
        break;
    case 2: {
        Part copy = parts[at];
        mutate(copy.first, 256);
        parts.push_back(std::move(copy));
        break;
    }
    default: mutate(parts[at].second, maxSize); break;
    }
    const std::string packed = pack(parts);
    if (packed.empty() || packed.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}
