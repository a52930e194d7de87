-- Every in-game screen leaves for the main menu the same way.
function MenuPressed()
    Game.GoToMainMenu()
end
