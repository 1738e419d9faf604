#pragma once

#include <utility>

// Runs an action when the scope is left, however it is left. The action must not throw.
template <class Action>
class cppScopeExit {
public:
    explicit cppScopeExit(Action action) : m_action(std::move(action)) {}
    cppScopeExit(const cppScopeExit&) = delete;
    cppScopeExit& operator=(const cppScopeExit&) = delete;
    ~cppScopeExit() { m_action(); }

private:
    Action m_action;
};
