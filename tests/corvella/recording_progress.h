#pragma once

#include <optional>
#include <string>
#include <vector>

#include "corvella/fu_list.h"

namespace corvella {

// Every progress value a listing reports.
class RecordingProgress : public KZProgress {
  public:
    void kzProgressNotifyProgress(double percentage, const std::optional<std::string>&) override {
        values.push_back(percentage);
    }
    std::vector<double> values;
};

}  // namespace corvella
