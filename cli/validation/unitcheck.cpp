/*
 * Findings reach onError while Validate runs and are held with their byte positions until catchUp
 * places and hands them on. catchUp runs when kBatch are held, when the caller's source is about
 * to drop bytes, and once after Validate. It uses the place and emit that run sets for its own
 * length.
 */
#include "unitcheck.h"

#include <algorithm>
#include <numeric>

#include "kxutil/kxstring.h"

std::string narrowText(const KXWString& wide) {
    KXString narrow;
    narrow.Assign(wide.c_str(), KX_CSET_DEFAULT, wide.length());
    return std::string(narrow.c_str(), static_cast<size_t>(narrow.length()));
}

int32_t UnitCheck::run(KXValidator& validator, const KXConnTarget& target, const Place& place,
                       const Emit& emit) {
    place_ = &place;
    emit_ = &emit;
    validator.clearErrors();
    validator.setErrorListener(this);
    const int32_t result = validator.Validate(target);
    validator.setErrorListener(nullptr);
    // Called after the listener is detached, so the last partial batch reaches emit before run
    // returns.
    catchUp();
    place_ = nullptr;
    emit_ = nullptr;
    return result;
}

void UnitCheck::onError(const KXValError& e) {
    // Findings on another file, such as the schema, keep that file's name and get position -1, so
    // they are never placed.
    const bool ours = e.file.view() == name_;
    Finding f = Finding::fromValidator(e.kind, ours ? source_ : narrowText(e.file),
                                       narrowText(e.message), 0);
    f.result = resultOf(f.code);
    pending_.push_back(std::move(f));
    positions_.push_back(ours ? e.position : -1);
    if (pending_.size() >= kBatch) catchUp();
}

void UnitCheck::catchUp() {
    if (pending_.empty()) return;
    // Places are found going forward.
    std::vector<size_t> order(pending_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // This sort is stable, and -1 sorts first. Positions 90, -1 and 40 are placed 40 then 90, as
    // Place requires, but are emitted in the order 90, -1, 40.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return positions_[a] < positions_[b]; });
    for (const size_t i : order)
        if (positions_[i] >= 0) pending_[i].where = (*place_)(positions_[i]);
    for (Finding& f : pending_) (*emit_)(std::move(f));
    pending_.clear();
    positions_.clear();
}
