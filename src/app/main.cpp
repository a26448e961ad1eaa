// Headless demo of the engine core: steps a frame loop at 60 frames per second on a manual
// clock and prints the delayed calls, routine steps and notices it schedules. It stands in for
// the game until the game's own scenes exist.
#include <cstdio>
#include <memory>

#include "engine/Engine.h"
#include "engine/Notice.h"
#include "engine/Owner.h"

namespace {

class DemoOwner : public engine::Owner {};

void Print(engine::Engine& engine, const char* what) {
    std::printf("frame %3lld  t=%6.3f s  %s\n",
                static_cast<long long>(engine.GetClock().FrameCount()), engine.GetClock().Time(),
                what);
}

}  // namespace

int main() {
    engine::Engine engine;
    DemoOwner owner;
    engine::Notice<int> countdown;
    int ticks = 3;

    auto listener = countdown.Subscribe([&](int left) {
        char line[64];
        std::snprintf(line, sizeof line, "countdown notice: %d left", left);
        Print(engine, line);
    });

    owner.Invoke("Hello", 0.0, [&] { Print(engine, "zero-delay call runs in the next frame"); });
    owner.Invoke("Button", 0.2, [&] { Print(engine, "button action 0.2 s after the press"); });
    owner.InvokeRepeating("Tick", 0.5, 0.5, [&] {
        countdown.Raise(--ticks);
        if (ticks == 0) {
            owner.CancelInvoke("Tick");
            Print(engine, "countdown over, repeating call cancelled");
        }
    });

    for (int frame = 0; frame < 120; ++frame)
        engine.Step(1.0 / 60.0);
    Print(engine, "done");
    return 0;
}
