/*
 * Gives each test a new, randomly named folder under the system temporary folder, made the program
 * folder while it lives. The folder and everything in it is removed at the end. It also offers
 * whole-file helpers and a scan for a write's leftover temporaries.
 */
#include "TempFolder.h"

#include "Host.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vexal::test {

TempFolder::TempFolder()
{
    std::random_device rd;
    std::mt19937_64 gen(rd());
    // create_directory returns false when the name already exists, so a clash just tries another
    // random name; after 100 tries it throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("vexal-test-" + std::to_string(gen()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            SetProgramFolder(path_);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    // Clears the program folder only if it is still this one, so a folder set since is kept.
    if (ProgramFolder() == path_)
        SetProgramFolder({});
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    // Creates the parent folders first, so a name such as "sub/file" can be written.
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string TempFolder::Read(const std::string& name) const { return ReadFile(path_ / name); }

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> WriteLeftovers(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing or fails to list yields the names gathered so far, possibly none.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().find(".tmp~") != std::string::npos)
            names.push_back(it->path().filename().string());
    return names;
}

} // namespace vexal::test
