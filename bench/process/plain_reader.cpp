// The yardstick of the whole-program open: a plain C++ reader of the same
// estimate file that converts it from CP932 (iconv), splits lines and
// comma-text cells (quotes included) and converts every number cell (strtod).
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plain_reader FILE.kas\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string text(raw.size() * 3 / 2 + 16, '\0');
    char *src = const_cast<char *>(raw.data()), *dst = text.data();
    size_t srcLeft = raw.size(), dstLeft = text.size();
    while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
        if (errno != EILSEQ && errno != EINVAL) break;
        ++src, --srcLeft; // skip a byte that does not convert
    }
    iconv_close(cd);
    text.resize(size_t(dst - text.data()));

    std::vector<std::vector<std::string>> rows;
    double sum = 0;
    size_t numbers = 0;
    size_t i = 0;
    while (i < text.size()) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
                    else quoted = false;
                } else cell += c;
            } else if (c == '"') quoted = true;
            else if (c == ',') cells.push_back(std::move(cell)), cell.clear();
            else if (c == '\r' || c == '\n') break;
            else cell += c;
        }
        cells.push_back(std::move(cell));
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        for (const std::string &s : cells) {
            if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '-')) continue;
            char *end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            if (*end == '\0') sum += v, ++numbers;
        }
        rows.push_back(std::move(cells));
    }
    std::printf("%zu lines, %zu numbers, sum %.0f\n", rows.size(), numbers, sum);
    return 0;
}
