// `CallTask`: the engine task that calls a function when it starts and ends at once. The
// function is a callable, an expression text, or a key of its `object` (else its `actor`).
#pragma once

namespace lo {

void installCallTask();

}  // namespace lo
