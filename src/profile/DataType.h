#pragma once

namespace spotdiff {

// The type a cloud attribute is sent as. The numbers are what the cloud layer receives and
// never change.
enum class DataType : int {
    String = 0,
    Number = 1,
    Boolean = 2,
};

}  // namespace spotdiff
