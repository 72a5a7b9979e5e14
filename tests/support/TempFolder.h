#pragma once
// A temporary program folder for one test: created empty, made the program folder,
// removed with everything in it at the end.
#include <filesystem>
#include <string>
#include <vector>

namespace vexal::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Whole-file helpers.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
// The names in `folder` a write's temporary carries ("<file>.<six letters>.tmp~"): what a
// write left that should have gone.
std::vector<std::string> WriteLeftovers(const std::filesystem::path& folder);

} // namespace vexal::test
