-- The scripts' objects of game instances: one table per runtime id, kept while scripts hold it.
-- Names resolve through the native class table of the instance's class and its parents, depth
-- first in parent order; class variables are read and written through the program's accessors
-- ("var_get" and "var_set", which registering puts into this table). Names that the class
-- lacks belong to the script.
--
--   local InstanceWriter = dofile("InstanceWriter.lua")
--   InstanceWriter.register(World.CurWorld)
--
-- The program reads "idKey" once, when registering; the objects are written and named under the
-- key taken at that same moment, so a later change of the field cannot set the two apart.

local InstanceWriter = {idKey = "__runtimeId"}
local idKey = InstanceWriter.idKey

-- Registered as "__objects": the program hands out an object found here without calling the
-- writer, which returns any object it finds here untouched.
local objects = setmetatable({}, {__mode = "v"})
InstanceWriter.__objects = objects
local metatables = {}

local function findMember(className, key)
    local class = rawget(_G, className)
    if type(class) ~= "table" then
        return nil
    end
    local value = rawget(class, key)
    if value ~= nil then
        return value
    end
    local n = 0
    while true do
        local parent = rawget(class, "__parent" .. n)
        if parent == nil then
            return nil
        end
        if type(parent) == "string" then
            value = findMember(parent, key)
            if value ~= nil then
                return value
            end
        end
        n = n + 1
    end
end

local function metatableOf(className)
    local metatable = metatables[className]
    if metatable ~= nil then
        return metatable
    end
    metatable = {
        __index = function(object, key)
            local member = findMember(className, key)
            if type(member) == "userdata" then
                return InstanceWriter.var_get(object, member)
            end
            return member
        end,
        __newindex = function(object, key, value)
            local member = findMember(className, key)
            if type(member) == "userdata" then
                InstanceWriter.var_set(object, member, value, key)
            elseif member == nil then
                rawset(object, key, value)
            end
        end,
        __tostring = function(object)
            return className .. "[" .. tostring(rawget(object, idKey)) .. "]"
        end,
    }
    metatables[className] = metatable
    return metatable
end

function InstanceWriter.writer(runtimeId, className, removed)
    local object = objects[runtimeId]
    if object == nil then
        object = setmetatable({[idKey] = runtimeId}, metatableOf(className))
        objects[runtimeId] = object
    end
    return object
end

function InstanceWriter.register(world)
    if InstanceWriter.idKey ~= idKey then
        -- The kept objects hold the old key, which the program no longer reads.
        objects = setmetatable({}, {__mode = "v"})
        InstanceWriter.__objects = objects
    end
    idKey = InstanceWriter.idKey
    world:regInstanceWriter(InstanceWriter)
end

return InstanceWriter
