#include "grid/HintChain.h"

#include <algorithm>
#include <memory>

#include "toolkit/Application.h"

namespace norvalt {

THintChain::THintChain(TShowHintEvent& slot) : slot_(slot) {
    entries_.push_back({nullptr, slot_});
    Install();
}

THintChain::~THintChain() {
    slot_ = entries_.front().handler;
}

void THintChain::Install() {
    slot_ = [this](std::string& hintStr, bool& canShow, THintInfo& info) {
        // A handler may remove entries while the chain runs: walk a copy.
        const std::vector<Entry> entries = entries_;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->handler) {
                it->handler(hintStr, canShow, info);
            }
        }
    };
}

void THintChain::Add(const void* owner, TShowHintEvent handler) {
    entries_.push_back({owner, std::move(handler)});
    Install();
}

void THintChain::Remove(const void* owner) {
    entries_.erase(std::remove_if(entries_.begin() + 1, entries_.end(),
                                  [owner](const Entry& e) { return e.owner == owner; }),
                   entries_.end());
}

namespace {

// Not a static object: it must not outlive the application whose slot it
// holds, so it goes with the last entry instead of at exit.
std::unique_ptr<THintChain>& ApplicationChain() {
    static auto* chain = new std::unique_ptr<THintChain>();
    return *chain;
}

} // namespace

THintChainEntry::THintChainEntry(const void* owner, TShowHintEvent handler) : owner_(owner) {
    auto& chain = ApplicationChain();
    if (!chain) {
        chain = std::make_unique<THintChain>(Application().OnShowHint);
    }
    chain->Add(owner, std::move(handler));
}

THintChainEntry::~THintChainEntry() {
    auto& chain = ApplicationChain();
    if (chain) {
        chain->Remove(owner_);
        if (chain->Count() == 0) {
            chain.reset();
        }
    }
}

} // namespace norvalt
