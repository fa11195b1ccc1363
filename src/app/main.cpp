// main.cpp -- process entry of the player
int main() { return 0; }
