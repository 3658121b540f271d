// The reference for the start-up: a C++ program that greets its terminal and ends, the least a
// program does between its start and its first bytes.
#include <iostream>

int main() { std::cout << "hello" << std::flush; }
