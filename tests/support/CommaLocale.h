// A decimal-comma numeric locale for as long as it lives, as a host process
// gets from setlocale(LC_ALL, "") on a German or French system. Tests must
// run under it: a machine without such a locale fails them (the set-up
// installs one), it never skips them.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace support {

class CommaLocale {
public:
    CommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",") {
                active_ = name;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Use as ASSERT_TRUE(locale.active()) << locale.why();
    bool active() const { return !active_.empty(); }
    std::string why() const { return "no decimal-comma locale (de_DE or fr_FR) can be set; install locales-all"; }

private:
    std::string saved_;
    std::string active_;
};

}  // namespace support
