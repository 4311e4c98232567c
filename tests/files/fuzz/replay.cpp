// Runs the fuzz target of open_fuzz.cpp once on each file named on the command
// line, or on each file of a folder named, as libFuzzer would: the cases the
// fuzzer found (found/) stay checked in every build, without clang.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir())
            for (const QFileInfo &f : QDir(arg).entryInfoList(QDir::Files, QDir::Name)) files << f.filePath();
        else files << arg;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::printf("replay: %s\n", qPrintable(path));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("replay: %d files\n", int(files.size()));
    return files.isEmpty() ? 1 : 0;
}
