function Pressed(element)
    System.Log('pressed ' .. element:GetID())
end
