// The trigger wiring: level objects report causes to the chains and hubs
// waiting for them, and a fired trigger applies its actions to its targets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "game/kit/constants.h"
#include "game/kit/value_index.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"

namespace game {

namespace {

namespace var = ::kit::var;

// The triggers whose actions are being applied, outermost first. A chain
// among them is not fired again until its own firing is over, so chains
// linked in a cycle stop going round.
std::vector<double> g_firing;

class Firing {
public:
    explicit Firing(double trigger) { g_firing.push_back(trigger); }
    ~Firing() { g_firing.pop_back(); }
    Firing(const Firing&) = delete;
    Firing& operator=(const Firing&) = delete;
};

bool firing(const Value& trigger) {
    return std::any_of(g_firing.begin(), g_firing.end(), [&](double t) { return Value(t) == trigger; });
}

// The stop and go actions of a moving block, from action number o on.
void moving_action(const Value& target, const Value& action, int o) {
    for ([[maybe_unused]] CInstance* i : with(target)) {
        if (action == o) {
            self[wait] = 0;
            self[moveTo] = 0;
        } else if (action == o + 1) {
            self[wait] = 1;
        } else if (action == o + 2) {
            self[moveTo] = 1;
            self[wait] = 0;
        } else if (action > o + 2) {
            self[moveTo] = action - o - 1;
            self[wait] = 0;
        }
    }
}

// ---- the chains and hubs a report reaches ----

// How a trigger's cause object or cause number stands to the reports: a
// finite real (or bool) is filed under its value; a value of another kind
// never equals a reported number, nor does a NaN or an infinity; the
// integer kinds compare their own way, so a trigger holding one is walked
// at every report.
enum class Filing { Filed, Never, Always };
Filing FilingOf(const Value& v) {
    const uint32_t kind = v.raw().Kind();
    if (kind == KIND_NUMBER || kind == KIND_BOOL) return std::isfinite(v.raw().val) ? Filing::Filed : Filing::Never;
    if (kind == KIND_INT32 || kind == KIND_INT64) return Filing::Always;
    return Filing::Never;
}

// Filed (cause object, cause number) pairs of the triggers, sorted by the
// pair: no hash of the numbers a level file holds.
struct Filed {
    double object, cause;
    uint32_t pos, row;
    bool operator<(const Filed& o) const {
        if (object != o.object) return object < o.object;
        if (cause != o.cause) return cause < o.cause;
        if (pos != o.pos) return pos < o.pos;
        return row < o.row;
    }
};

// The filed pairs within == of (object, cause), in the order of the walk;
// each trigger found is tested again as a walk over all of them tests it.
std::vector<Filed> FindFiled(const std::vector<Filed>& filed, double object, double cause) {
    std::vector<Filed> out;
    const double wo = kit::reach(object), wc = kit::reach(cause);
    auto it = std::lower_bound(filed.begin(), filed.end(), object - wo,
                               [](const Filed& f, double v) { return f.object < v; });
    while (it != filed.end() && it->object <= object + wo) {
        const double o = it->object;
        const auto group = std::upper_bound(it, filed.end(), o, [](double v, const Filed& f) { return v < f.object; });
        auto f = std::lower_bound(it, group, cause - wc, [](const Filed& e, double v) { return e.cause < v; });
        for (; f != group && f->cause <= cause + wc; ++f) out.push_back(*f);
        it = group;
    }
    std::sort(out.begin(), out.end(),
              [](const Filed& a, const Filed& b) { return a.pos != b.pos ? a.pos < b.pos : a.row < b.row; });
    return out;
}

// The instances of a trigger object in the order a `with` over it visits
// them, as it was made; a walk keeps the one it started with.
using Order = std::shared_ptr<const std::vector<CInstance*>>;

// What an index was made from: the triggers' own stamp, the writes of the
// variables it reads, and the objects' generation (new with every start).
struct Stamp {
    uint64_t instances, first, second;
    uint32_t objects;
    bool operator==(const Stamp&) const = default;
};

// Common to both indexes: made again when its stamp has moved; a write of
// the walk's own that the index follows keeps it (Own). A walk that began
// with generation g goes on by the index while it is Unchanged(g).
class TriggerIndex {
public:
    explicit TriggerIndex(int object, kit::OwnVar first, kit::OwnVar second)
        : object_(object), first_(first), second_(second) {}
    // Unchanged since a walk began with generation g.
    bool Unchanged(uint64_t g) const { return generation_ == g && built_ && Now() == stamp_; }
    uint64_t generation() const { return generation_; }
    const Order& order() const { return order_; }
    // A write of the walk's own (write), after which the index still
    // describes the triggers once `follow` has noted it; when the index was
    // stale already it stays so.
    template <class W, class F>
    void Own(W&& write, F&& follow) {
        const bool fresh = built_ && Now() == stamp_;
        write();
        if (!fresh) return;
        stamp_ = Now();
        follow();
    }

protected:
    Stamp Now() const {
        return {kit::inherited_instances_stamp(object_), kit::writes_stamp(first_, object_),
                kit::writes_stamp(second_, object_), kit::objects_generation()};
    }
    bool Stale() const { return !built_ || !(Now() == stamp_); }
    // The index made anew from the instances in `order`.
    void Made(std::vector<CInstance*> order) {
        order_ = std::make_shared<const std::vector<CInstance*>>(std::move(order));
        ++generation_;
        built_ = true;
        stamp_ = Now();
    }

    int object_;
    kit::OwnVar first_, second_;
    bool built_ = false;
    Stamp stamp_{};
    uint64_t generation_ = 0;
    Order order_;
};

// The chains by the cause object and cause number they wait for.
class Chains : public TriggerIndex {
public:
    Chains() : TriggerIndex(obj::obj_triggerChain, var::causeObject, var::causeType) {}
    void Fresh() {
        if (!Stale()) return;
        filed_.clear();
        always_.clear();
        std::vector<CInstance*> order;
        uint32_t pos = 0;
        for (CInstance* c : with(object_)) {
            order.push_back(c);
            const Value object = self[causeObject];
            const Value type = self[causeType];
            const Filing fo = FilingOf(object), ft = FilingOf(type);
            if (fo == Filing::Always || ft == Filing::Always) always_.push_back(pos);
            else if (fo == Filing::Filed && ft == Filing::Filed)
                filed_.push_back({object.raw().val, type.raw().val, pos, 0});
            ++pos;
        }
        std::sort(filed_.begin(), filed_.end());
        Made(std::move(order));
    }
    // The places of the chains a report may fire, in the order of the walk.
    std::vector<uint32_t> Reached(double object, double cause) const {
        std::vector<uint32_t> out;
        for (const Filed& f : FindFiled(filed_, object, cause)) out.push_back(f.pos);
        std::vector<uint32_t> all;
        std::merge(out.begin(), out.end(), always_.begin(), always_.end(), std::back_inserter(all));
        return all;
    }

private:
    std::vector<Filed> filed_;
    std::vector<uint32_t> always_;
};

// The hubs by the cause objects and numbers of their rows, with the number
// of each hub's causes met and the hubs whose causes are all met and that
// had not fired when last seen (they fire on any report).
class Hubs : public TriggerIndex {
public:
    Hubs() : TriggerIndex(obj::obj_triggerHub, var::causeObjects, var::triggered) {}
    enum class Kind : uint8_t { None, Counted, Always };
    struct Hub {
        Kind kind = Kind::None;
        uint32_t first = 0, rows = 0, met = 0;
    };
    void Fresh() {
        if (!Stale()) return;
        hubs_.clear();
        rowMet_.clear();
        filed_.clear();
        always_ = std::make_shared<std::vector<uint32_t>>();
        ready_.clear();
        std::vector<CInstance*> order;
        for (CInstance* h : with(object_)) {
            hubs_.push_back(Read(static_cast<uint32_t>(order.size())));
            order.push_back(h);
        }
        std::sort(filed_.begin(), filed_.end());
        Made(std::move(order));
    }
    const Hub& hub(uint32_t pos) const { return hubs_[pos]; }
    std::shared_ptr<const std::vector<uint32_t>> always() const { return always_; }
    // The first hub at a place after `after` (-1: any) that fires on any report.
    std::optional<uint32_t> NextReady(int64_t after) const {
        const auto it = after < 0 ? ready_.begin() : ready_.upper_bound(static_cast<uint32_t>(after));
        if (it == ready_.end()) return std::nullopt;
        return *it;
    }
    std::vector<Filed> Reached(double object, double cause) const { return FindFiled(filed_, object, cause); }
    // Row `row` of the counted hub at `pos` is met.
    void Met(uint32_t pos, uint32_t row) {
        Hub& h = hubs_[pos];
        uint8_t& m = rowMet_[h.first + row];
        if (m != 0) return;
        m = 1;
        if (++h.met == h.rows) ready_.insert(pos);
    }
    // The hub at `pos` has fired: it is passed by until written again.
    void Fired(uint32_t pos) { ready_.erase(pos); }

private:
    // The hub that is self, at place pos.
    Hub Read(uint32_t pos) {
        Hub h;
        if (!truthy(bi::is_array(self[causeObjects]))) return h;
        const size_t filedBefore = filed_.size();
        h.kind = Kind::Counted;
        h.first = static_cast<uint32_t>(rowMet_.size());
        const Value height = bi::array_height_2d(self[causeObjects]);
        for (Value i = 0; i < height; i += 1) {
            const Value object = self[causeObjects](i, 0);
            const Value cause = self[causeObjects](i, 1);
            const Value met = self[causeObjects](i, 2);
            const uint32_t k = met.raw().Kind();
            const Filing fo = FilingOf(object), fc = FilingOf(cause);
            if (fo == Filing::Always || fc == Filing::Always ||
                !(k == KIND_NUMBER || k == KIND_BOOL || k == KIND_UNDEFINED)) {
                h.kind = Kind::Always;
                break;
            }
            const uint32_t row = h.rows++;
            if (fo == Filing::Filed && fc == Filing::Filed)
                filed_.push_back({object.raw().val, cause.raw().val, pos, row});
            const bool m = truthy(met);
            rowMet_.push_back(m ? 1 : 0);
            if (m) ++h.met;
        }
        if (h.kind == Kind::Always) {
            filed_.resize(filedBefore);
            rowMet_.resize(h.first);
            always_->push_back(pos);
            return {Kind::Always, 0, 0, 0};
        }
        if (h.met == h.rows && !truthy(self[triggered])) ready_.insert(pos);
        return h;
    }

    std::vector<Hub> hubs_;
    std::vector<uint8_t> rowMet_;
    std::vector<Filed> filed_;
    std::shared_ptr<std::vector<uint32_t>> always_ = std::make_shared<std::vector<uint32_t>>();
    std::set<uint32_t> ready_;
};

Chains& chains() {
    static Chains c;
    return c;
}
Hubs& hubs() {
    static Hubs h;
    return h;
}

// A report of the reporter's own id and a cause that the indexes can look up.
bool Filable(const Value& v) { return FilingOf(v) == Filing::Filed; }

// The chain that is self hears the report: true when it fired.
bool chain_hears(const Value& reporter, const Value& cause) {
    if (self[causeObject] != reporter || self[causeType] != cause) return false;
    if (truthy(self[justOnce]) && truthy(self[triggered])) return false;
    if (firing(self[id])) {
        bi::show_debug_message(Value("trigger_cause: chain ") + bi::string(self[id]) +
                               " is still firing; the loop back to it stops here");
        return false;
    }
    bi::event_user(0);
    return true;
}

// The hub that is self hears the report, every row read: true when it
// fired. own: the index whose stamp the hub's writes keep (a hub it walks
// at every report), or none.
bool hub_hears(const Value& reporter, const Value& cause, Hubs* own) {
    if (!truthy(bi::is_array(self[causeObjects]))) return false;
    Value all = 1;
    for (Value i = 0; i < bi::array_height_2d(self[causeObjects]); i += 1) {
        if (self[causeObjects](i, 0) == reporter && self[causeObjects](i, 1) == cause) {
            const auto write = [&] { self[causeObjects](i, 2) = 1; };
            if (own != nullptr) own->Own(write, [] {});
            else write();
        }
        if (!truthy(self[causeObjects](i, 2))) all = 0;
    }
    if (chain_true(all) && !truthy(self[triggered])) {
        bi::event_user(0);
        return true;
    }
    return false;
}

// The counted hub at `pos` (self) hears the report through its rows that
// name it: true when it fired.
bool counted_hub_hears(Hubs& index, uint32_t pos, const Filed* rows, size_t count, const Value& reporter,
                       const Value& cause) {
    for (size_t r = 0; r < count; ++r) {
        const Value i = rows[r].row;
        if (self[causeObjects](i, 0) == reporter && self[causeObjects](i, 1) == cause)
            index.Own([&] { self[causeObjects](i, 2) = 1; }, [&] { index.Met(pos, rows[r].row); });
    }
    const Hubs::Hub& h = index.hub(pos);
    if (h.met != h.rows) return false;
    if (truthy(self[triggered])) {
        index.Fired(pos);
        return false;
    }
    bi::event_user(0);
    return true;
}

// 1. Every chain that waits for the report fires, in the order of a walk
// over all of them. The walk visits only those the index finds; once a
// firing has changed what the index was made from, it visits every chain
// after that one, as the walk over all of them would.
void report_to_chains(CInstance* reporterInst, const Value& reporter, const Value& cause) {
    if (!Filable(reporter) || !Filable(cause)) {
        for ([[maybe_unused]] CInstance* c : with(obj::obj_triggerChain)) chain_hears(reporter, cause);
        return;
    }
    Chains& index = chains();
    index.Fresh();
    const Order order = index.order();
    const uint64_t generation = index.generation();
    const double epsilon = MathEpsilon;
    for (const uint32_t pos : index.Reached(reporter.raw().val, cause.raw().val)) {
        bool fired = false;
        {
            const kit::Enter at((*order)[pos], reporterInst);
            fired = chain_hears(reporter, cause);
        }
        if (!fired || (index.Unchanged(generation) && MathEpsilon == epsilon)) continue;
        for (size_t p = pos + 1; p < order->size(); ++p) {
            const kit::Enter at((*order)[p], reporterInst);
            chain_hears(reporter, cause);
        }
        return;
    }
}

// 2. Then every hub: the rows that name the report are met, and a hub whose
// rows are all met and that has not fired fires. The walk visits the hubs
// whose rows name the report and those whose rows are all met already (kept
// by counting each hub's met rows), in the order of a walk over all of them.
void report_to_hubs(CInstance* reporterInst, const Value& reporter, const Value& cause) {
    if (!Filable(reporter) || !Filable(cause)) {
        for ([[maybe_unused]] CInstance* h : with(obj::obj_triggerHub)) hub_hears(reporter, cause, nullptr);
        return;
    }
    Hubs& index = hubs();
    index.Fresh();
    const Order order = index.order();
    const auto always = index.always();
    const uint64_t generation = index.generation();
    const double epsilon = MathEpsilon;
    const std::vector<Filed> reached = index.Reached(reporter.raw().val, cause.raw().val);
    size_t r = 0, a = 0;
    int64_t done = -1;  // the place of the last hub visited
    for (;;) {
        uint32_t pos = UINT32_MAX;
        if (r < reached.size()) pos = reached[r].pos;
        if (a < always->size()) pos = std::min(pos, (*always)[a]);
        if (const std::optional<uint32_t> ready = index.NextReady(done)) pos = std::min(pos, *ready);
        if (pos == UINT32_MAX) return;
        size_t rows = r;
        while (rows < reached.size() && reached[rows].pos == pos) ++rows;
        bool fired = false;
        {
            const kit::Enter at((*order)[pos], reporterInst);
            if (a < always->size() && (*always)[a] == pos) {
                fired = hub_hears(reporter, cause, &index);
                ++a;
            } else {
                fired = counted_hub_hears(index, pos, reached.data() + r, rows - r, reporter, cause);
            }
        }
        r = rows;
        done = pos;
        if (!fired || (index.Unchanged(generation) && MathEpsilon == epsilon)) continue;
        for (size_t p = pos + 1; p < order->size(); ++p) {
            const kit::Enter at((*order)[p], reporterInst);
            hub_hears(reporter, cause, nullptr);
        }
        return;
    }
}

}  // namespace

ZDL_SCRIPT(trigger_cause) {
    const Value cause = args[0];
    const Value reporter = self[id];
    CInstance* const reporterInst = self.get();
    report_to_chains(reporterInst, reporter, cause);
    report_to_hubs(reporterInst, reporter, cause);
    return 0;
}

ZDL_SCRIPT(trigger_effect) {
    const Firing guard(self[id].get().real());
    // A firing only keeps a hub from firing again, which the walk of the
    // hubs reads where it stands: the index of the hubs holds.
    hubs().Own([] { self[triggered] = 1; }, [] {});
    for (Value i = 0; i < bi::array_height_2d(self[triggeredObjects]); i += 1) {
        const Value target = self[triggeredObjects](i, 0);
        const Value action = self[triggeredObjects](i, 1);
        if (!truthy(bi::instance_exists(target))) continue;
        const Value kind = var_of(target, var::object_index);

        if (kind == obj::obj_blockVanish || truthy(bi::object_is_ancestor(kind, obj::obj_blockVanish))) {
            if (action == 0) {
                for ([[maybe_unused]] CInstance* t : with(target))
                    if (!truthy(self[vanished])) bi::event_perform(kEvAlarm, 0);
            } else if (action == 1) {
                for ([[maybe_unused]] CInstance* t : with(target))
                    if (truthy(self[vanished])) bi::event_perform(kEvAlarm, 1);
            } else if (kind == obj::obj_movingVanish) {
                moving_action(target, action, 2);
            }
        } else if (kind == obj::obj_door) {
            if (action == 0) set_var_of(target, var::unlocked, 0);
            else if (action == 1) set_var_of(target, var::unlocked, 1);
        } else if (kind == obj::obj_blockHide) {
            if (action == 0 || action == 1) {
                set_var_of(target, var::reveal, action == 0 ? 1 : 0);
                set_var_of(target, var::justOnce, 1);
            }
        } else if (kind == obj::obj_cpuSpawn) {
            if (action == 0) set_var_of(target, var::spawning, 1);
        } else if (kind == obj::obj_spawnItem) {
            if (action == 0)
                for ([[maybe_unused]] CInstance* t : with(target)) bi::event_user(0);
        } else if (kind == obj::obj_movingBlock || kind == obj::obj_movingHit || kind == obj::obj_movingHitOmni ||
                   kind == obj::obj_movingDestroy || kind == obj::obj_movingPlatform) {
            moving_action(target, action, 0);
        } else if (kind == obj::obj_triggerChain || kind == obj::obj_triggerHub) {
            trigger_cause(0);
        }
    }
    return 0;
}

}  // namespace game
