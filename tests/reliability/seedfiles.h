#pragma once

// The seed files of a fuzzer's corpus, for the tests that replay them.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class SeedFiles {
public:
    explicit SeedFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::string read(const std::string& name) const
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every seed's name, sorted, so the tests come in a fixed order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A seed's name as a test's: letters and digits only.
    static std::string testName(std::string name)
    {
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }

private:
    std::filesystem::path folder_;
};
