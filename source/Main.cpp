// The process entry. Until the engine's start-up and the game class exist there
// is no game to run, and a run that did not happen reports failure.
int main()
{
    return 1;
}
