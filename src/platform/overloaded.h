#pragma once

namespace corvane {

// Visits a variant with one lambda per alternative.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace corvane
