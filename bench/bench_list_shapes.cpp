// Lists of the shapes that cost whole-list operations the most, and the operations timed on
// them: the engine alone and the whole command on a list editor, under a given locale.
//
// Usage: bench_list_shapes write random|prefix|equal|sorted|reversed <count> <file>
//        bench_list_shapes run sort|dedupe|trim <locale> <file>
// "run" prints: <engine ms> <command ms> <items after>

#include "SearchBenchData.h"
#include "controls/memo/VexilMemo.h"
#include "core/LineOperations.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Items like e-mail addresses in mixed case; with a prefix, all of them begin alike.
std::vector<std::string> Items(std::size_t count, const std::string &prefix) {
    std::mt19937_64 random(42);
    const char *const domains[] = {"example.com", "Mailhost.org", "postbox.net", "InfoNet.de"};
    std::vector<std::string> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string item = prefix;
        const std::size_t length = 5 + random() % 8;
        for (std::size_t k = 0; k < length; ++k)
            item += static_cast<char>((random() % 5 == 0 ? 'A' : 'a') + random() % 26);
        item += std::to_string(random() % 100) + '@' + domains[random() % 4];
        items.push_back(std::move(item));
    }
    return items;
}

int Write(const std::string &shape, std::size_t count, const char *path) {
    std::vector<std::string> items;
    if (shape == "equal")
        items.assign(count, "Same.Item@Example.com");
    else
        items = Items(count, shape == "prefix" ? "customer.account.reference." : "");
    if (shape == "sorted" || shape == "reversed")
        std::sort(items.begin(), items.end());
    if (shape == "reversed")
        std::reverse(items.begin(), items.end());
    std::ofstream file(path, std::ios::binary);
    for (const std::string &item : items)
        file << item << "\r\n";
    return file ? 0 : 1;
}

int Run(const std::string &operation, const char *locale, const char *path) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    const std::string text = ReadListFile(path);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QElapsedTimer clock;
    clock.start();
    std::string result;
    if (operation == "sort")
        result = SortItems(text, collator);
    else if (operation == "dedupe")
        result = RemoveDuplicateItems(text).Text;
    else
        result = TrimItems(text);
    const qint64 engineMs = clock.elapsed();

    TVexilMemo memo;
    memo.Lines().ReplaceUtf8(text);
    clock.restart();
    if (operation == "sort")
        memo.SortLines();
    else if (operation == "dedupe")
        memo.RemoveDuplicates();
    else
        memo.Trim();
    const qint64 commandMs = clock.elapsed();
    std::printf("%lld %lld %d\n", static_cast<long long>(engineMs),
                static_cast<long long>(commandMs), memo.Lines().Count());
    return memo.Lines().Utf8() == result ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], std::stoull(argv[3]), argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "run") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return Run(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr,
                 "usage: %s write random|prefix|equal|sorted|reversed <count> <file>\n"
                 "       %s run sort|dedupe|trim <locale> <file>\n",
                 argv[0], argv[0]);
    return 2;
}
