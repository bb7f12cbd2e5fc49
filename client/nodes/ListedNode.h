#pragma once

#include "client/twin/LiveNodeList.h"
#include "logic/nodes/BodilessNode.h"

#include <cstdint>

namespace QUADRON
{
// A client-only node kind that its per-frame update reaches through a class-wide live list:
// the node joins it on entering a scene (code 1), leaves it on leaving one (code 2) and when it
// is destroyed. The list holds this base, so a node leaves it safely from the base's destructor.
template <typename Node>
class ListedNode : public BodilessNode
{
public:
    using List = ClientTwin::LiveNodeList<ListedNode>;

    ~ListedNode() override { list().leave(*this); }

    void notification(std::int32_t code, bool reversed) override
    {
        if (reversed)
            followScene(code);
        MovableNode::notification(code, reversed);
        if (!reversed)
            followScene(code);
    }

    static List& list()
    {
        static List s_list;
        return s_list;
    }
    // Runs update on every listed node in list order, as the list's walk does.
    template <typename Update>
    static void forEachListed(Update update)
    {
        list().forEach([&](ListedNode& node) { update(static_cast<Node&>(node)); });
    }

    std::int32_t liveIndex = -1;

private:
    void followScene(std::int32_t code)
    {
        if (code == 1)
            list().join(*this);
        else if (code == 2)
            list().leave(*this);
    }
};
}
