#pragma once

#include <cstddef>
#include <iterator>
#include <string>

// The e-mail-like items of the list generators, about 25 bytes in mixed case, drawn from any
// generator with Below(bound), a number in [0, bound).

inline const char *const Domains[] = {"example",  "Mailhost", "postbox", "InfoNet",  "webmail",
                                      "CorpMail", "inbox",    "Letters", "fastpost", "HomeNet"};
inline const char *const Tlds[] = {".com", ".org", ".net", ".de", ".ro", ".info"};

template <typename Random>
void AppendName(Random &random, std::string &text, std::size_t minLength, std::size_t maxLength) {
    const std::size_t length = minLength + random.Below(maxLength - minLength + 1);
    for (std::size_t i = 0; i < length; ++i) {
        // Mostly lower case, capitals at the start and now and then inside.
        const bool upper = i == 0 ? random.Below(2) == 0 : random.Below(6) == 0;
        text += static_cast<char>((upper ? 'A' : 'a') + random.Below(26));
    }
}

template <typename Random> void AppendEmail(Random &random, std::string &text) {
    AppendName(random, text, 4, 7);
    text += '.';
    AppendName(random, text, 3, 7);
    text += static_cast<char>('0' + random.Below(10));
    text += static_cast<char>('0' + random.Below(10));
    text += '@';
    text += Domains[random.Below(std::size(Domains))];
    text += Tlds[random.Below(std::size(Tlds))];
}
