// Exception checks shared by the native tests.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

// call must throw exactly an E (or a subclass) with this message.
template <typename E>
void expect_error(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        FAIL() << "expected " << message;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}
