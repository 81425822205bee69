#pragma once
// Files the program did not write itself (the sibling program's tables, images
// put beside the data) may be named in any case.
#include <QString>

#include <optional>

namespace runtime {

// The file of that name in the folder (file-system form; empty: the working
// folder), its exact name first, else found without regard to case. Nothing
// when there is none.
std::optional<QString> findFileWithoutCase(const QString& folder, const QString& name);

}  // namespace runtime
