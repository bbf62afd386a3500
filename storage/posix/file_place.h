#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"

#include <string>
#include <string_view>

namespace saihan {

// A file by its folder, opened as a place to work in, and its name there.
struct FilePlace {
    FileDescriptor folder;
    std::string name;
};

// Where `name` in `folder` leads: through every link, to the file that is
// there or the name it would be made under, each link's target taken as the
// link itself would take it. A link named score.dat stays a link, and the
// file it names is what is read and replaced.
StorageResult<FilePlace> followLinks(int folder, std::string_view name);

} // namespace saihan
