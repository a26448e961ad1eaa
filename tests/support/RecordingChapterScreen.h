#pragma once

#include <vector>

#include "frame/ChapterScreenPort.h"

namespace spotdiff {

// A chapter screen that exists and keeps the chapters whose fetch ended, in order; nothing
// else is done. Install it with InstallPort<ChapterScreenPort>.
class RecordingChapterScreen : public ChapterScreenPort {
  public:
    explicit RecordingChapterScreen(std::vector<int>& ended) : ended_(ended) {}

    bool Exists() override { return true; }
    void ChapterDownloadEnded(int chapterNo) override { ended_.push_back(chapterNo); }

  private:
    std::vector<int>& ended_;
};

}  // namespace spotdiff
