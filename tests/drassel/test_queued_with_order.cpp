// The kit's search within a radius hands instances in `with` order, the ones
// waiting in the step's queues placed (deactivated and activated again, many times
// over, or changed into the object) where a `with` over the object visits
// them.
#include <random>
#include <vector>

#include "id_access.h"
#include "quiet_setup_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/run/run_loop.h"

namespace test_queued_with_order {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::by_id;

class QueuedWithOrder : public drassel::QuietSetup {
protected:
    void TearDown() override {
        bi::instance_activate_all();
        for (const Value& i : made_)
            if (Exists(i)) bi::instance_destroy(i);
        // The queues applied, as the next pass would.
        Run_ProcessDeferred();
        const std::string& log = drassel::Log();
        EXPECT_TRUE(drassel::Running()) << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
        QuietSetup::TearDown();
    }
    Value Make(int object, double x, double y) {
        made_.push_back(bi::instance_create(x, y, object));
        return made_.back();
    }
    std::vector<Value> made_;
};

std::vector<double> WithWalk(int object) {
    std::vector<double> ids;
    for ([[maybe_unused]] CInstance* i : kit::with(object)) ids.push_back(kit::self[var::id].get().real());
    return ids;
}

std::vector<double> Ids(const std::vector<Value>& values) {
    std::vector<double> ids;
    for (const Value& v : values) ids.push_back(v.real());
    return ids;
}

TEST_F(QueuedWithOrder, ASearchWithinARadiusHandsQueuedInstancesInWithOrder) {
    std::mt19937 random(7);
    std::vector<Value> balls, blocks;
    for (int k = 0; k < 24; ++k) balls.push_back(Make(obj::obj_itemBall, 3000 + 20 * k, 2000));
    for (int k = 0; k < 6; ++k) blocks.push_back(Make(obj::obj_block, 3000 + 30 * k, 2100));
    size_t changed = 0;
    for (int step = 0; step < 240; ++step) {
        const Value ball = balls[random() % balls.size()];
        switch (random() % 5) {
            case 0:
            case 1: bi::instance_deactivate_object(ball); break;
            case 2:
            case 3: bi::instance_activate_object(ball); break;
            default:
                if (changed < blocks.size()) As(blocks[changed++], [] { bi::instance_change(obj::obj_itemBall, true); });
                break;
        }
        if (step % 8 != 0) continue;
        SCOPED_TRACE(step);
        const std::vector<double> walk = WithWalk(obj::obj_itemBall);
        EXPECT_EQ(Ids(kit::with_within(obj::obj_itemBall, 3200, 2000, 1e6)), walk);
        if (HasFailure()) return;
    }
    EXPECT_GT(changed, 0u);
}

}  // namespace
}  // namespace test_queued_with_order
