#include "ScriptLibrary.h"

namespace BraxGUI
{
    // Scripts bind and raise events by the names used here, so every event
    // name and data field is part of the interface.
    const char* const scriptLibrary = R"lua(
Server = {}
Server._Elems = {}

local mouseEvents = {
    'LMBDown', 'RMBDown', 'MMBDown',
    'LMBUp', 'RMBUp', 'MMBUp',
    'LMBDoubleClick', 'RMBDoubleClick', 'MMBDoubleClick'
}

for _, event in ipairs(mouseEvents) do
    Server[event .. 'Watchers'] = {}
end

function Server.GetElementByID(id)
    return Server._Elems[id]
end

function Server.RemoveElementByID(id)
    local element = Server._Elems[id]
    if element ~= nil and element.Parent ~= nil then
        element.Parent:DetachChild(element)
        Server._Elems[id] = nil
    end
end

-- The receiver raises its own event without data, then every watcher hears
-- of it; an unknown id is an error.
for _, event in ipairs(mouseEvents) do
    Server['On' .. event] = function(receiverID)
        local receiver = Server.GetElementByID(receiverID)
        local data = {receiver = receiver}
        receiver['On' .. event](receiver)
        for _, watcher in pairs(Server[event .. 'Watchers']) do
            watcher:CallEvent('Watch' .. event, data)
        end
    end
end

Server.Element = {}
Server.Element.__index = Server.Element

local Element = Server.Element

function Element:Create(id)
    local element = setmetatable({}, Server.Element)
    element._ptr = System._CreateNewElement(id)
    element.Parent = nil
    element.Children = {}
    element.EventHandlers = {}
    Server._Elems[id] = element
    return element
end

function Element:Delete()
    System._DeleteElement(self._ptr)
end

function Element:GetID()
    return System._GetElementID(self._ptr)
end

function Element:AttachChild(element)
    if element then
        if element.Parent ~= nil then
            element.Parent:DetachChild(element)
        end
        element.Parent = self
        self.Children[#self.Children + 1] = element
        System._AttachChild(element._ptr, self._ptr)
    end
    return self
end

function Element:DetachChild(element)
    if element and element.Parent == self then
        for index, child in ipairs(self.Children) do
            if child == element then
                table.remove(self.Children, index)
                break
            end
        end
        element.Parent = nil
        System._DetachChild(element._ptr, self._ptr)
    end
    return self
end

function Element:IsAncestor(ancestor)
    return System._IsAncestor(self._ptr, ancestor and ancestor._ptr)
end

function Element:IsChild(child)
    return System._IsChild(self._ptr, child and child._ptr)
end

function Element:AttachStyleClass(name)
    System._AttachStyleClass(self._ptr, name)
end

function Element:DetachStyleClass(name)
    System._DetachStyleClass(self._ptr, name)
end

function Element:BindEvent(callback, name)
    if callback and name then
        local handlers = self.EventHandlers[name]
        if handlers == nil then
            handlers = {}
            self.EventHandlers[name] = handlers
        end
        handlers[#handlers + 1] = callback
    end
end

-- Every handler runs, also after one of them answered false; false wins.
function Element:CallEvent(name, data)
    local result = true
    local handlers = self.EventHandlers[name]
    if handlers ~= nil then
        for _, handler in ipairs(handlers) do
            if handler(data) == false then
                result = false
            end
        end
    end
    return result
end

for _, event in ipairs({'OnMouseEnter', 'OnMouseLeave', 'OnPush', 'OnRelease', 'OnPressed',
                        'OnLMBDown', 'OnRMBDown', 'OnMMBDown', 'OnLMBUp', 'OnRMBUp', 'OnMMBUp',
                        'OnLMBDoubleClick', 'OnRMBDoubleClick', 'OnMMBDoubleClick'}) do
    Element[event] = function(self, callback)
        if callback ~= nil and callback ~= false then
            self:BindEvent(callback, event)
        else
            self:CallEvent(event)
        end
    end
end

function Element:OnSize(callback)
    if callback ~= nil and callback ~= false then
        self:BindEvent(callback, 'OnSize')
    else
        self:CallEvent('OnSize', {width = self:GetWidth(), height = self:GetHeight()})
    end
end

for _, event in ipairs(mouseEvents) do
    local name = 'Watch' .. event
    Element[name] = function(self, callback)
        if callback then
            self:BindEvent(callback, name)
            Server[event .. 'Watchers'][self:GetID()] = self
        else
            self:CallEvent(name, {receiver = self})
        end
    end
end

for _, event in ipairs({'OnMouseMove', 'OnMouseWheel'}) do
    Element[event] = function(self, arg)
        if type(arg) == 'function' then
            self:BindEvent(arg, event)
        else
            self:CallEvent(event, arg)
        end
    end
end

for _, event in ipairs({'OnKeyPressed', 'OnKeyDown', 'OnKeyUp'}) do
    Element[event] = function(self, arg)
        if type(arg) == 'function' then
            self:BindEvent(arg, event)
        else
            return self:CallEvent(event, arg)
        end
    end
end

for _, name in ipairs({'GetStyle', 'GetText', 'SetText', 'GetWidth', 'GetHeight', 'GetInnerWidth',
                       'GetInnerHeight', 'LockStyleRefreshing', 'UnlockStyleRefreshing', 'RefreshStyle',
                       'ValidateText', 'IsVisible'}) do
    local systemFunction = '_' .. name
    Element[name] = function(self, ...)
        return System[systemFunction](self._ptr, ...)
    end
end

function Element:SetStyle(name, value)
    System._SetStyle(self._ptr, name, value)
end

function Element:SetWidth(pixels)
    self:SetStyle('width', tostring(pixels) .. 'px')
end

function Element:SetHeight(pixels)
    self:SetStyle('height', tostring(pixels) .. 'px')
end

function Element:Show()
    System._Show(self._ptr)
end

function Element:Hide()
    System._Hide(self._ptr)
end

function Element:Enable()
    System._SetStyle(self._ptr, 'enabled', 'true')
end

function Element:Disable()
    System._SetStyle(self._ptr, 'enabled', 'false')
end
)lua";
}
