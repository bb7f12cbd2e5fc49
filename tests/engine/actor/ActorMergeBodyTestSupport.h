/*
 * Builds a small world of skins, textures and actor templates on disk and hands out actors dressed
 * from them. The constructor writes all the shared files, and dressed() finds a template by its
 * file name, so a test that needs another one writes it first. Image codecs stay registered for as
 * long as the object lives.
 */
#pragma once

#include "tests/engine/actor/ActorEntitiesTestSupport.h"

#include "engine/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Skins and a hat over flat textures ImageMagick paints; "one.actor" wears a skin alone,
// "hat.actor" a static mesh alone, "many.actor" a skin over sixty bones.
class MergeWorld : public BodyPartWorld
{
public:
    MergeWorld()
    {
        ZEPH::ImageCodec::registerCodecs();
        writeSkeleton("chain.skel", 60);
        // The three palettes overlap and together use only bones 0 to 3, so the skins fit into one
        // merged sub-mesh.
        writeTexturedSkin("red.skin", "red.png", {0, 1, 2});
        writeTexturedSkin("green.skin", "green.png", {1, 2, 3});
        writeTexturedSkin("blue.skin", "blue.png", {2, 3});
        // 55 bones are above the fifty a merged sub-mesh may have, yet within the 60 of the
        // skeleton.
        std::vector<std::uint32_t> many(55);
        for (std::uint32_t i = 0; i < many.size(); ++i)
            many[i] = i;
        writeTexturedSkin("many.skin", "red.png", many);
        ZEPH::MeshRecord hat;
        hat.texture = "blue.png";
        write("hat.mesh", ZEPH::meshStream(2, {hat}));
        paint("red.png", "16x16", "red");
        // In ImageMagick's colour names lime is full green, while green is a darker shade.
        paint("green.png", "16x16", "lime");
        paint("blue.png", "16x16", "blue");
        write("dressed.actor", actorOf("<Skin MeshName=\"red.skin\"/><Skin MeshName=\"green.skin\"/>"
                                       "<Skin MeshName=\"blue.skin\"/>"));
        write("one.actor", actorOf("<Skin MeshName=\"red.skin\"/>"));
        write("hat.actor", actorOf("<StaticMesh><FileName value=\"hat.mesh\"/></StaticMesh>"));
        write("many.actor", actorOf("<Skin MeshName=\"many.skin\"/>"));
        write("bare.actor", "<Actor Skeleton=\"chain.skel\"/>");
    }

    ~MergeWorld() { ZEPH::ImageCodec::unregisterCodecs(); }

    void writeTexturedSkin(const std::string& name, const std::string& texture, const std::vector<std::uint32_t>& palette) const
    {
        ZEPH::MeshRecord record;
        record.texture = texture;
        record.palette = palette;
        write(name, ZEPH::meshStream(3, {record}, true));
    }
    // Returns void because ASSERT_EQ leaves the function with a plain return.
    void paint(const std::string& name, const std::string& size, const std::string& colour) const
    {
        const std::string command = "convert -size " + size + " xc:" + colour + " " + pathOf(name);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static std::string actorOf(const std::string& pieces)
    {
        return "<Actor Skeleton=\"chain.skel\"><BodyParts><BodyPart MasterName=\"body\" SlaveName=\"suit\" "
               "DefaultUse=\"true\">" +
               pieces + "</BodyPart></BodyParts></Actor>";
    }
    // The caller has to pass the actor to ActorWorld::destroyActor.
    ZEPH::ActorObject* dressed(const char* file) const
    {
        ZEPH::ActorObject* actor = makeActor(true);
        actor->prepare(templateOf(file), false, false, false, false, true);
        return actor;
    }
};
