#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/StringGrid.h"

namespace norvalt {

using TShowHintEvent = std::function<void(std::string& hintStr, bool& canShow, THintInfo& info)>;

// A chain of show-hint handlers behind one handler slot (the application's
// OnShowHint). Made, it keeps the handler the slot held as its first entry
// and puts its own dispatcher into the slot; destroyed, it puts that first
// handler back. The dispatcher calls every entry, the most recently added
// first and the slot's old handler last.
class THintChain {
public:
    explicit THintChain(TShowHintEvent& slot);
    ~THintChain();
    THintChain(const THintChain&) = delete;
    THintChain& operator=(const THintChain&) = delete;

    // Adds an entry and puts the dispatcher into the slot again.
    void Add(const void* owner, TShowHintEvent handler);
    // Removes every entry of the owner.
    void Remove(const void* owner);
    // Entries besides the slot's old handler.
    std::size_t Count() const { return entries_.size() - 1; }

private:
    void Install();
    struct Entry {
        const void* owner;
        TShowHintEvent handler;
    };
    TShowHintEvent& slot_;
    std::vector<Entry> entries_;
};

// An object's entry in the application's chain, made with the first entry and
// given back when the last one goes.
class THintChainEntry {
public:
    THintChainEntry(const void* owner, TShowHintEvent handler);
    ~THintChainEntry();
    THintChainEntry(const THintChainEntry&) = delete;
    THintChainEntry& operator=(const THintChainEntry&) = delete;

private:
    const void* owner_;
};

} // namespace norvalt
