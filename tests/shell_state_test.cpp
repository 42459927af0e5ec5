// Managed state: one slot per type, found by type, a second registration fatal.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "zunta/shell/state.hpp"

namespace demo {
struct Counter {
    int value = 0;
};
// Each instantiation is a type of its own, so `Box<int>` and `Box<long>` must not share a slot.
template <class T>
struct Box {
    T value;
};
}  // namespace demo

using zunta::shell::StateRegistry;

TEST(ManagedState, OneSlotPerType) {
    StateRegistry states;
    EXPECT_EQ(states.get<demo::Counter>(), nullptr);
    auto counter = std::make_shared<demo::Counter>();
    states.manage(counter);
    states.manage(std::make_shared<demo::Box<int>>(demo::Box<int>{7}));
    // Comparing raw pointers shows that the registry hands out the registered object itself, so
    // the 3 written through it turns up in `counter`.
    ASSERT_EQ(states.get<demo::Counter>(), counter.get());
    states.get<demo::Counter>()->value = 3;
    EXPECT_EQ(counter->value, 3);
    EXPECT_EQ(states.get<demo::Box<int>>()->value, 7);
    EXPECT_EQ(states.get<demo::Box<long>>(), nullptr);
}

// EXPECT_EXIT runs the block in a child process: the fatal second call ends that child with code
// 101, and the test matches the child's stderr against the pattern.
TEST(ManagedStateDeathTest, SecondRegistrationIsFatal) {
    EXPECT_EXIT(
        {
            StateRegistry states;
            states.manage(std::make_shared<demo::Box<std::map<int, int>>>());
            states.manage(std::make_shared<demo::Box<std::map<int, int>>>());
        },
        ::testing::ExitedWithCode(101),
        "panicked at .*\nstate for type 'demo::Box<std::map<int, int, std::less<int>, std::allocator<std::pair<int const, "
        "int> > > >' is already being managed");
}

TEST(ManagedState, TypeNamesAreDemangled) {
    EXPECT_EQ(zunta::shell::demangled_type_name(typeid(demo::Counter)), "demo::Counter");
}
