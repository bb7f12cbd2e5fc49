#pragma once

#include "engine/script/CallArgument.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"

#include <lua.hpp>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// How a bound call is wrapped in a charge to the script's state of what it makes or gives.
namespace LUA_REGISTER
{
// The two steps of a charge that follows what an object holds, for the bound calls that change it.
// Before the call the charge covers at least what the object may hold after it (false past the
// state's limit); after it the charge follows what the object holds, kept while within twice that
// and the bytes the call was given: a call that gives a text like the one it replaces changes no
// count, which a setter called every frame would otherwise raise and lower each time (on a small
// object what a call reserves for its arguments alone passes twice what the object holds).
inline bool coversHeld(const NativeCharge& charge, std::size_t mayHold)
{
    return charge.bytes() >= mayHold;
}
inline bool followsHeld(const NativeCharge& charge, std::size_t holds, std::size_t given)
{
    return holds <= charge.bytes() && charge.bytes() <= 2 * holds + given;
}
inline bool reserveHeld(lua_State* L, NativeCharge& charge, std::size_t mayHold)
{
    return coversHeld(charge, mayHold) || charge.resize(L, mayHold, NativeCharge::EndedBy::Owner);
}
inline bool settleHeld(lua_State* L, NativeCharge& charge, std::size_t holds, std::size_t given)
{
    return followsHeld(charge, holds, given) || charge.resize(L, holds, NativeCharge::EndedBy::Owner);
}

// A call inside the two steps of a charge: Reserve(L) before it (refusing past the state's limit
// before anything changes), Settle(L, reserved) after it, with what Reserve answered to find the
// object again.
template <auto Reserve, auto Settle, lua_CFunction Call>
int chargingAround(lua_State* L)
{
    const auto reserved = Reserve(L);
    const int results = Call(L);
    Settle(L, reserved);
    return results;
}

// A call whose results Charge(L) then charges, on the stack the call left.
template <void (*Charge)(lua_State*), lua_CFunction Call>
int chargingResults(lua_State* L)
{
    const int results = Call(L);
    Charge(L);
    return results;
}

// What a bound member makes beyond the texts it is given, at a size stated before the call (a new
// effect or child actor): nothing, unless the member's class says here what of(self, arguments...)
// it would make, so that the reservation covers it and a call past the limit makes nothing.
template <auto Method>
struct CallMakes
{
    static constexpr bool Counts = false;
};

// A member that takes texts, bound with the two steps of its object's text charge around it, for
// the objects of a kind as Policy<C> (C the member's class) says: readSelf(L) finds the object (a
// null one makes no call, and the call answers nothing), given(argument) counts what a converted argument may add to it, reserve(L, self, bytes) raises
// past the limit before the call, watch(self) tells after it whether the call left the object
// alive (a handler of the change may free it), and settle(L, self, bytes) then follows what it
// holds. The arguments are converted as a bound member converts them, so refusals and errors are
// a bound member's; the object is read once, and what is reserved is counted from the converted
// arguments.
template <template <typename> class Policy, auto Method>
struct ChargingMember;
template <template <typename> class Policy, typename C, typename R, typename... Ps, R (C::*Method)(Ps...)>
struct ChargingMember<Policy, Method>
{
    using Charged = Policy<C>;

    static int call(lua_State* L)
    {
        return CallDetail::guardNativeExceptions(L, [L] { return invoke(L, std::index_sequence_for<Ps...>()); });
    }

private:
    template <std::size_t... I>
    static int invoke(lua_State* L, std::index_sequence<I...>)
    {
        // As a bound member converts: the arguments in order, then self.
        [[maybe_unused]] CallArguments<Ps...> arguments(L, 2);
        auto* self = Charged::readSelf(L);
        if (arguments.anyRefused())
            return answerRefusedCall(L);
        if (self == nullptr)
            return 0;
        std::size_t givenBytes = (std::size_t(0) + ... + Charged::given(arguments.template at<I>()));
        if constexpr (CallMakes<Method>::Counts)
        {
            // get() leaves a reference or a number to the call as it was.
            static_assert(((std::is_reference_v<Ps> || std::is_scalar_v<Ps>) && ...),
                          "a member that makes something takes its class values by reference");
            givenBytes += CallMakes<Method>::of(std::as_const(*self), arguments.template at<I>().get()...);
        }
        Charged::reserve(L, *self, givenBytes);
        const auto watch = Charged::watch(self);
        if constexpr (std::is_void_v<R>)
        {
            (self->*Method)(arguments.template at<I>().get()...);
            if (watch.kept())
                Charged::settle(L, *self, givenBytes);
            return 0;
        }
        else
        {
            const R result = (self->*Method)(arguments.template at<I>().get()...);
            if (watch.kept())
                Charged::settle(L, *self, givenBytes);
            return CallDetail::pushResult<R>(L, result);
        }
    }
};

// A member that makes an object the program keeps for the script (a text, an image, an effect in
// the world) and takes the object's charge as its last parameter. The arguments are converted as a
// bound member converts them, then self; Bytes::of(self, arguments...) counts what the call may
// make (nothing where it would find its object made), which is charged to the script's state before
// the member runs (past the limit Lua's "not enough memory" is raised before anything is made), and
// the member keeps what it needs of the charge.
// The counted arguments are handed to the member too, so its parameters are references or scalars.
template <auto Method, typename Bytes>
struct ChargedMaker;
template <typename C, typename R, typename... Ps, R (C::*Method)(Ps...), typename Bytes>
struct ChargedMaker<Method, Bytes>
{
    static int call(lua_State* L)
    {
        return CallDetail::guardNativeExceptions(L, [L] { return invoke(L, std::make_index_sequence<Counted>()); });
    }

private:
    using Parameters = std::tuple<Ps...>;
    static constexpr std::size_t Counted = sizeof...(Ps) - 1;
    static_assert(std::is_same_v<std::tuple_element_t<Counted, Parameters>, NativeCharge>,
                  "the member's last parameter takes the charge");

    template <std::size_t... I>
    static int invoke(lua_State* L, std::index_sequence<I...>)
    {
        // get() moves a parameter taken by value out of its argument: counted first, the member
        // would then be handed an emptied text.
        static_assert(((std::is_reference_v<std::tuple_element_t<I, Parameters>> ||
                        std::is_scalar_v<std::tuple_element_t<I, Parameters>>) &&
                       ...),
                      "a maker takes its class values by reference");
        [[maybe_unused]] CallArguments<std::tuple_element_t<I, Parameters>...> arguments(L, 2);
        C* self = readSelf<C>(L);
        if (arguments.anyRefused())
            return answerRefusedCall(L);
        NativeCharge charge =
            NativeCharge::take(L, Bytes::of(std::as_const(*self), arguments.template at<I>().get()...),
                               NativeCharge::EndedBy::Owner);
        if constexpr (std::is_void_v<R>)
        {
            (self->*Method)(arguments.template at<I>().get()..., std::move(charge));
            return 0;
        }
        else
        {
            return CallDetail::pushResult<R>(L,
                                             (self->*Method)(arguments.template at<I>().get()..., std::move(charge)));
        }
    }
};
}
