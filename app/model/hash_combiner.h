#pragma once

#include <cstddef>
#include <functional>

// Builds one hash from several values in a fixed order (the boost hash_combine mix).
class HashCombiner {
  public:
    template <class T>
    HashCombiner& add(const T& value) {
        seed_ ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2);
        return *this;
    }
    std::size_t value() const { return seed_; }

  private:
    std::size_t seed_ = 0;
};
