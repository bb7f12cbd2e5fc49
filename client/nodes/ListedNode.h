#pragma once

#include "client/twin/LiveNodeList.h"
#include "logic/nodes/BodilessNode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

    // Longest-waiting first, so that a budgeted walk serves them before the rest.
    static bool compareWaitCount(const ListedNode* a, const ListedNode* b) { return a->waitCount > b->waitCount; }

    // With a budget above 0 only that many nodes update, the longest-waiting first; each of the
    // others waits one frame more. Without one, every node updates as forEachListed does.
    template <typename Update>
    static void forEachListedWithin(std::int32_t budget, Update update)
    {
        if (budget <= 0)
        {
            forEachListed(update);
            return;
        }
        std::vector<ListedNode*> nodes = list().nodes();
        std::sort(nodes.begin(), nodes.end(), &compareWaitCount);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            if (i < static_cast<std::size_t>(budget))
            {
                nodes[i]->waitCount = 0;
                update(static_cast<Node&>(*nodes[i]));
            }
            else
                ++nodes[i]->waitCount;
        }
    }

    std::int32_t liveIndex = -1;
    // Frames waited since the node's last budgeted update.
    std::int32_t waitCount = 0;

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
