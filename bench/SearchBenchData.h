#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

// Reads a whole list file written by gen_search_lists.
inline std::string ReadListFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::string text;
    file.seekg(0, std::ios::end);
    text.resize(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// Paths of the lists for count items in a data folder: left_<count>.txt and right_<count>.txt.
inline std::string ListPath(const std::string &folder, const char *side, const std::string &count) {
    return folder + "/" + side + "_" + count + ".txt";
}
