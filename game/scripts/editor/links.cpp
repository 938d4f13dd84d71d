// Trigger links: which kinds may be triggered or be causes, and recording a
// link picked in the world view (triggeredObjects [instance, action] on every
// trigger; causeObjects [instance, type, fired] on a hub; causeObject and
// causeType on a chain).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/kit/value_index.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"

namespace game {

namespace {

bool is_trigger(const Value& inst) { return model::child_of(of(inst)[object_index], obj::obj_parentTrigger); }
bool is_object(const Value& inst, int object) { return of(inst)[object_index] == object; }

// Whether the list's column 0 holds the instance.
bool list_holds(const Value& list, const Value& inst) {
    const Value n = model::rows(list);
    for (Value i = 0; i < n; i += 1)
        if (list.at(i, 0) == inst) return true;
    return false;
}

// The link limit of a placed object: its category's limit number 0.
Value link_limit(const Value& inst) { return max_value(get_object_info(inst, 1), 0); }

}  // namespace

namespace model {

namespace {

uint64_t causesRead = 0;

// The chains and hubs by the causes they name, read once for a question:
// a chain's causeObject, each row of a hub's causeObjects.
class Listeners {
public:
    Listeners() {
        for (CInstance* c : with(obj::obj_triggerChain)) {
            (void)c;
            ++causesRead;
            byCause_.add(self[causeObject], self[id]);
        }
        for (CInstance* h : with(obj::obj_triggerHub)) {
            (void)h;
            ++causesRead;
            const Value list = self[causeObjects];
            const Value n = model::rows(list);
            for (Value i = 0; i < n; i += 1) byCause_.add(list.at(i, 0), self[id]);
        }
    }
    // The chains and hubs whose causes hold `trigger` (== as the walk
    // compares), each at least once.
    void Of(const Value& trigger, std::vector<Value>& out) {
        byCause_.each(trigger, [&](const Value& listener) { out.push_back(listener); });
    }

private:
    kit::ByValue<Value> byCause_;
};

// The triggers a trigger sets off: its triggered objects that are triggers,
// and, read from the far end, the chains and hubs that name it as a cause.
std::vector<Value> set_off_by(const Value& trigger, Listeners& listeners) {
    std::vector<Value> out;
    const Value list = of(trigger)[triggeredObjects];
    const Value n = model::rows(list);
    for (Value i = 0; i < n; i += 1) {
        const Value t = list.at(i, 0);
        if (model::exists(t) && is_trigger(t)) out.push_back(t);
    }
    listeners.Of(trigger, out);
    return out;
}

}  // namespace

uint64_t causes_read() { return causesRead; }

// Whether `from` sets off `to`, directly or through other triggers.
bool sets_off(const Value& from, const Value& to) {
    std::set<double> seen;
    std::vector<Value> open{from};
    std::unique_ptr<Listeners> listeners;
    while (!open.empty()) {
        const Value t = open.back();
        open.pop_back();
        if (t == to) return true;
        if (!seen.insert(t.real()).second) continue;
        if (listeners == nullptr) listeners = std::make_unique<Listeners>();
        for (const Value& next : set_off_by(t, *listeners)) open.push_back(next);
    }
    return false;
}

// The links as a graph of the instances: an edge from each trigger to the
// triggers it lists, and from each cause to its chain or hub. The nodes are
// kept in parts such that, in some order of the parts, every edge stays
// within its part or goes to a later one. The order is never needed, only
// that a path between two nodes of one part stays within it. The parts start
// as the strongly connected ones; a search within a part that fails splits
// off the side that ran out, which no edge within the part leaves (or
// enters). A part marked whole is still strongly connected.
struct SetsOff::Graph {
    struct Edge {
        int from, to;
        bool alive;
    };
    std::unordered_map<double, int> nodes;  // instance id -> node
    std::vector<std::vector<int>> out, in;  // edge numbers
    std::vector<size_t> listed;             // out-edges of a node's own list, which come first
    std::vector<Edge> edges;
    std::vector<int> part;
    std::vector<char> whole;  // per part
    std::vector<uint32_t> forwardMark, backwardMark;
    uint32_t stamp = 0;
    std::vector<int> forward, backward;

    int node(double id) {
        const auto [it, added] = nodes.try_emplace(id, static_cast<int>(part.size()));
        if (added) {
            out.emplace_back();
            in.emplace_back();
            listed.push_back(0);
            part.push_back(0);
            forwardMark.push_back(0);
            backwardMark.push_back(0);
        }
        return it->second;
    }
    int find(const Value& v) const {
        double id = 0;
        if (!whole_number(v, &id)) return -1;
        const auto it = nodes.find(id);
        return it == nodes.end() ? -1 : it->second;
    }
    void edge(int from, int to) {
        if (from == to) return;
        out[static_cast<size_t>(from)].push_back(static_cast<int>(edges.size()));
        in[static_cast<size_t>(to)].push_back(static_cast<int>(edges.size()));
        edges.push_back({from, to, true});
    }
    // The strongly connected parts (Tarjan's, without recursion).
    void components() {
        const size_t n = part.size();
        std::vector<int> index(n, -1), low(n, 0), stack;
        std::vector<char> on(n, 0);
        std::vector<std::pair<int, size_t>> calls;  // node, next out-edge
        int counter = 0, parts = 0;
        auto open = [&](int v) {
            index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = counter++;
            stack.push_back(v);
            on[static_cast<size_t>(v)] = 1;
            calls.emplace_back(v, 0);
        };
        for (size_t s = 0; s < n; ++s) {
            if (index[s] >= 0) continue;
            open(static_cast<int>(s));
            while (!calls.empty()) {
                const size_t v = static_cast<size_t>(calls.back().first);
                const size_t next = calls.back().second;
                if (next < out[v].size()) {
                    calls.back().second += 1;
                    const int w = edges[static_cast<size_t>(out[v][next])].to;
                    if (index[static_cast<size_t>(w)] < 0)
                        open(w);
                    else if (on[static_cast<size_t>(w)])
                        low[v] = std::min(low[v], index[static_cast<size_t>(w)]);
                    continue;
                }
                if (low[v] == index[v]) {
                    for (int w = -1; w != static_cast<int>(v);) {
                        w = stack.back();
                        stack.pop_back();
                        on[static_cast<size_t>(w)] = 0;
                        part[static_cast<size_t>(w)] = parts;
                    }
                    parts += 1;
                }
                calls.pop_back();
                if (!calls.empty()) {
                    const size_t u = static_cast<size_t>(calls.back().first);
                    low[u] = std::min(low[u], low[v]);
                }
            }
        }
        whole.assign(static_cast<size_t>(parts), 1);
    }
    // Searches forward from x and backward from t, a node of each in turn,
    // within part `within` (anywhere when -1): true when the two meet. When
    // one side runs out first, what it reached is left in `reached`.
    bool search(int x, int t, int within, std::vector<int>** reached) {
        if (++stamp == 0) {
            std::fill(forwardMark.begin(), forwardMark.end(), 0);
            std::fill(backwardMark.begin(), backwardMark.end(), 0);
            stamp = 1;
        }
        forward.assign(1, x);
        backward.assign(1, t);
        forwardMark[static_cast<size_t>(x)] = stamp;
        backwardMark[static_cast<size_t>(t)] = stamp;
        auto inside = [&](int w) { return within < 0 || part[static_cast<size_t>(w)] == within; };
        // One step of a side's search: true when it meets the other side.
        auto step = [&](std::vector<int>& side, size_t& next, const std::vector<std::vector<int>>& edgesOf,
                        std::vector<uint32_t>& mine, const std::vector<uint32_t>& theirs, bool outward) {
            for (const int e : edgesOf[static_cast<size_t>(side[next++])]) {
                const Edge& edge = edges[static_cast<size_t>(e)];
                const int other = outward ? edge.to : edge.from;
                const size_t w = static_cast<size_t>(other);
                if (!edge.alive || !inside(other)) continue;
                if (theirs[w] == stamp) return true;
                if (mine[w] != stamp) {
                    mine[w] = stamp;
                    side.push_back(other);
                }
            }
            return false;
        };
        for (size_t f = 0, b = 0;;) {
            if (f == forward.size()) {
                *reached = &forward;
                return false;
            }
            if (step(forward, f, out, forwardMark, backwardMark, true)) return true;
            if (b == backward.size()) {
                *reached = &backward;
                return false;
            }
            if (step(backward, b, in, backwardMark, forwardMark, false)) return true;
        }
    }
    bool reaches(int x, int t) {
        const int p = part[static_cast<size_t>(x)];
        std::vector<int>* reached = nullptr;
        if (p == part[static_cast<size_t>(t)]) {
            if (whole[static_cast<size_t>(p)]) return true;
            if (search(x, t, p, &reached)) return true;
            // What one side reached is closed within the part: a part of its own.
            const int split = static_cast<int>(whole.size());
            whole.push_back(0);
            for (const int n : *reached) part[static_cast<size_t>(n)] = split;
            return false;
        }
        // x, listed by t, lies in a later part: nothing there reaches t.
        const std::vector<int>& links = out[static_cast<size_t>(t)];
        for (size_t i = 0; i < listed[static_cast<size_t>(t)]; ++i) {
            const Edge& edge = edges[static_cast<size_t>(links[i])];
            if (edge.alive && edge.to == x) return false;
        }
        return search(x, t, -1, &reached);
    }
};

SetsOff::SetsOff() : graph_(std::make_unique<Graph>()) {
    Graph& g = *graph_;
    for (CInstance* i : with(obj::obj_parentTrigger)) {
        (void)i;
        const int from = g.node(Value(self[id]).real());
        const Value list = self[triggeredObjects];
        const Value n = model::rows(list);
        for (Value r = 0; r < n; r += 1) {
            const Value t = list.at(r, 0);
            double target = 0;
            if (model::exists(t) && is_trigger(t) && whole_number(t, &target)) g.edge(from, g.node(target));
        }
        g.listed[static_cast<size_t>(from)] = g.out[static_cast<size_t>(from)].size();
    }
    for (CInstance* c : with(obj::obj_triggerChain)) {
        (void)c;
        double cause = 0;
        if (whole_number(self[causeObject], &cause)) g.edge(g.node(cause), g.node(Value(self[id]).real()));
    }
    for (CInstance* h : with(obj::obj_triggerHub)) {
        (void)h;
        const int hub = g.node(Value(self[id]).real());
        const Value causes = self[causeObjects];
        const Value n = model::rows(causes);
        for (Value r = 0; r < n; r += 1) {
            double cause = 0;
            if (whole_number(causes.at(r, 0), &cause)) g.edge(g.node(cause), hub);
        }
    }
    g.components();
}

SetsOff::~SetsOff() = default;

bool SetsOff::operator()(const Value& from, const Value& to) {
    if (from == to) return true;
    const int x = graph_->find(from), t = graph_->find(to);
    // Without a node it has no link.
    if (x < 0 || t < 0) return false;
    return graph_->reaches(x, t);
}

void SetsOff::dropped(const Value& trigger, const Value& target) {
    Graph& g = *graph_;
    const int t = g.find(trigger), x = g.find(target);
    if (t < 0 || x < 0) return;
    const std::vector<int>& links = g.out[static_cast<size_t>(t)];
    for (size_t i = 0; i < g.listed[static_cast<size_t>(t)]; ++i) {
        Graph::Edge& edge = g.edges[static_cast<size_t>(links[i])];
        if (!edge.alive || edge.to != x) continue;
        edge.alive = false;
        g.whole[static_cast<size_t>(g.part[static_cast<size_t>(t)])] = 0;
    }
}

}  // namespace model

namespace {

// Every level object back to full opacity (the choosing mode ends).
void undim_level() {
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        self[image_alpha] = 1;
    }
}

// A picked waypoint stands for its moving block; noone when its row is gone.
Value block_for_pick(const Value& pick) {
    if (!is_object(pick, obj::obj_movingPoint)) return pick;
    return model::moving_block_of(pick);
}

}  // namespace

// (object, cause role): 1 when objects of that kind may be a cause (role
// true) or be triggered (role false).
ZDL_SCRIPT(is_triggerable_object) {
    const Value o = std::trunc(args[0].real());
    if (truthy(args[1])) {
        if (o == obj::obj_movingPoint || o == obj::obj_blockDestroy || o == obj::obj_spring ||
            o == obj::obj_blockVanish || o == obj::obj_cpuSpawn)
            return 1;
        if (model::child_of(o, obj::obj_cpuPlayer)) return 1;
        if (model::child_of(o, obj::obj_parentTrigger)) return 1;
        return truthy(is_moving_object(o)) ? 1 : 0;
    }
    if (o == obj::obj_movingPoint || o == obj::obj_blockHide || o == obj::obj_blockVanish || o == obj::obj_door ||
        o == obj::obj_triggerChain || o == obj::obj_triggerHub || o == obj::obj_spawnItem || o == obj::obj_cpuSpawn)
        return 1;
    return truthy(is_moving_object(o)) ? 1 : 0;
}

// Run as obj_editor. (picked instance): adds it to the triggered objects of
// `current` with action 0; a chain or hub names `current` as its cause. A
// refused pick leaves the choosing mode on. `current` itself, and a link that
// would let a trigger set itself off again, are refused.
ZDL_SCRIPT(select_trigger_object) {
    self[clickedMap] = 0;
    Value pick = args[0];
    const Value cur = self[current];
    if (!model::exists(pick) || !model::exists(cur)) return 0;
    if (!truthy(is_triggerable_object(of(pick)[object_index], false))) return 0;
    pick = block_for_pick(pick);
    if (!model::exists(pick) || pick == cur) return 0;
    if (is_object(pick, obj::obj_triggerChain) && of(pick)[causeObject] != model::kNoone) return 0;
    if (is_object(pick, obj::obj_triggerHub) && model::rows(of(pick)[causeObjects]) >= link_limit(pick)) return 0;
    if (is_object(cur, obj::obj_triggerChain) && of(cur)[causeObject] == pick) return 0;
    if (is_object(cur, obj::obj_triggerHub) && list_holds(of(cur)[causeObjects], pick)) return 0;
    const Value n = model::rows(of(cur)[triggeredObjects]);
    if (list_holds(of(cur)[triggeredObjects], pick)) return 0;
    if (is_trigger(pick) && model::sets_off(pick, cur)) return 0;
    self[inputLock] = 0;
    of(cur)[triggeredObjects](n, 0) = pick;
    of(cur)[triggeredObjects](n, 1) = 0;
    if (is_object(pick, obj::obj_triggerChain)) {
        of(pick)[causeObject] = cur;
        of(pick)[causeType] = 0;
    } else if (is_object(pick, obj::obj_triggerHub)) {
        const Value m = model::rows(of(pick)[causeObjects]);
        of(pick)[causeObjects](m, 0) = cur;
        of(pick)[causeObjects](m, 1) = 0;
        of(pick)[causeObjects](m, 2) = 0;
    }
    undim_level();
    return 0;
}

// Run as obj_editor. (picked instance): makes it a cause of `current` with
// cause type 0; a trigger also lists `current` among its triggered objects.
// `current` itself, and a link that would let a trigger set itself off
// again, are refused.
ZDL_SCRIPT(select_cause_object) {
    self[clickedMap] = 0;
    Value pick = args[0];
    const Value cur = self[current];
    if (!model::exists(pick) || !model::exists(cur)) return 0;
    if (!truthy(is_triggerable_object(of(pick)[object_index], true))) return 0;
    pick = block_for_pick(pick);
    if (!model::exists(pick) || pick == cur) return 0;
    const bool pickIsTrigger = is_trigger(pick);
    if (pickIsTrigger && model::rows(of(pick)[triggeredObjects]) >= link_limit(pick)) return 0;
    if (is_object(cur, obj::obj_triggerHub) && list_holds(of(cur)[causeObjects], pick)) return 0;
    if (list_holds(of(cur)[triggeredObjects], pick)) return 0;
    if (pickIsTrigger && model::sets_off(cur, pick)) return 0;
    self[inputLock] = 0;
    if (is_object(cur, obj::obj_triggerChain)) {
        of(cur)[causeObject] = pick;
        of(cur)[causeType] = 0;
    } else if (is_object(cur, obj::obj_triggerHub)) {
        const Value n = model::rows(of(cur)[causeObjects]);
        of(cur)[causeObjects](n, 0) = pick;
        of(cur)[causeObjects](n, 1) = 0;
        of(cur)[causeObjects](n, 2) = 0;
    }
    if (pickIsTrigger) {
        const Value m = model::rows(of(pick)[triggeredObjects]);
        of(pick)[triggeredObjects](m, 0) = cur;
        of(pick)[triggeredObjects](m, 1) = 0;
    }
    undim_level();
    return 0;
}

}  // namespace game
