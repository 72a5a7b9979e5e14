#pragma once
// The old bytes of files written in place, kept in the user's own folder until the new bytes
// are on the disk, and put back at the next start where a write was cut short.
#include <filesystem>
#include <string_view>

namespace vexal {

// Where a write in place keeps the old bytes of its file until the new ones are on the disk:
// "unfinished" in the user's own configuration folder ($XDG_CONFIG_HOME/Vexal, else
// ~/.config/Vexal).
std::filesystem::path UnfinishedWritesFolder();
// At the start, before any file is read: every file whose write in place was cut short (the
// program was killed, the power failed) and that holds neither its old bytes nor the new is
// put back as it was before that write, and named once in a message. One that cannot be put
// back is named with the cause and where its old bytes are kept, and tried again next time.
// A write another running instance is making is left to it.
void PutBackUnfinishedWrites();

// The kept copy of one write in place, locked while the write goes on (a start of another
// instance leaves it to the write). A copy neither dropped nor kept on (the object goes with
// the write unfinished) stays for the next start to put back.
class KeptCopy {
public:
    KeptCopy() = default;
    ~KeptCopy();
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Keeps the old bytes of `target` (an absolute path), about to be written in place with
    // `after`: 0, or the system's error with nothing made.
    int Keep(const std::filesystem::path& target, std::string_view before, std::string_view after, bool durable);
    // The write is done, or its file was put back: the copy goes.
    void Drop();

private:
    std::filesystem::path file_;
    int descriptor_ = -1;
};

} // namespace vexal
