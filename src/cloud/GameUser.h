#pragma once

namespace spotdiff {

// Who plays: a live user (the live content, tables and folders) or an in-house one.
enum class GameUser { NotDefined = 0, Local = 1, Live = 2 };

}  // namespace spotdiff
