// Does nothing: what starting any program under Wine costs.
int main() { return 0; }
