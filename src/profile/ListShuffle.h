#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "frame/GameSession.h"

namespace spotdiff {

// A uniform in-place shuffle: every order equally likely, drawn from the session's seedable
// random source (the engine's while one runs), so a seeded run repeats its orders. Lists of
// fewer than two elements are left as they are and draw nothing.
class ListShuffle {
  public:
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        if (list.size() >= 2)
            Shuffle(list, GameSession::Current().Rng());
    }

    // From the back: the element at k trades places with one drawn from k to the end.
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::Random& random) {
        const int count = static_cast<int>(list.size());
        if (count < 2)
            return;
        for (int n = count; n >= 1; --n) {
            const int k = n - 1;
            const int j = random.Range(k, count);
            if (j != k)
                std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(k)]);
        }
    }
};

}  // namespace spotdiff
